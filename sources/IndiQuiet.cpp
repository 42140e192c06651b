// INDI's client library tells each connection on the process's stderr through its IDLog
// ("INDI::BaseClient::connectServer: creating new connection..."). The program and the tool say
// in their own words what a camera's source is doing, so this definition, compiled into each
// program and module that holds the INDI source (never into an archive, whose symbols a module
// keeps to itself), takes the place of the library's for its calls.
// The library's header declares it so (indidevapi.h), in C.
extern "C" __attribute__((visibility("default"))) void IDLog(const char*, ...) {}
