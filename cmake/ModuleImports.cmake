# Run as a script once the Collimation module is linked (app/Linux.cmake): the toolkit's symbols the
# module takes from the program, written for the program's link as
#   LIST  its dynamic list: the program exports just these, not every symbol it has;
#   RSP   options that require each to be defined in the program, which takes in toolkit code only
#         the window uses and fails the build, not the window's opening, where one is missing.
# NM and MODULE name the tool and the module. Why a list and not a shared toolkit: README.md here.
execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${MODULE}")
endif()
# The toolkit's functions, objects, vtables, VTTs, type information and thunks: all in namespace tk.
string(REGEX MATCHALL "(^|\n)_Z(T[VIST]|Th[n0-9]+_|Tv[n0-9_]+_)?NK?2tk[^ \n]*" imports "${symbols}")
set(list "{\n")
set(rsp "")
foreach(symbol IN LISTS imports)
  string(STRIP "${symbol}" symbol)
  string(APPEND list "  ${symbol};\n")
  string(APPEND rsp "-Wl,--require-defined=${symbol}\n")
endforeach()
string(APPEND list "};\n")
file(WRITE ${LIST} "${list}")
file(WRITE ${RSP} "${rsp}")
