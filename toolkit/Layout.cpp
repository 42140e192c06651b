/*
 * Keeps the window layouts in one shared map, keyed by class name.
 */
#include "Layout.h"

#include <map>
#include <stdexcept>

namespace tk {

namespace {
// Built on first use, so layouts can be registered during static initialisation in whatever order.
std::map<std::string, FormLayout>& Registry() {
    static std::map<std::string, FormLayout> layouts;
    return layouts;
}
}  // namespace

void RegisterLayout(FormLayout layout) {
    // Copied before the layout is moved from; registering a name again replaces its layout.
    std::string name = layout.ClassName;
    Registry().insert_or_assign(std::move(name), std::move(layout));
}

const FormLayout& FindLayout(const std::string& className) {
    auto it = Registry().find(className);
    if (it == Registry().end()) throw std::logic_error("no layout registered for " + className);
    return it->second;
}

}  // namespace tk
