/*
 * Keeps what an INDI server's property messages tell about its cameras, each fact in its own
 * container under the device's name, because one device's properties arrive one at a time. The
 * property callbacks fill these containers and the const queries copy answers out of them, both
 * holding mutex_.
 */
#include "sources/IndiClient.h"

#include <basedevice.h>

#include <algorithm>
#include <initializer_list>

namespace rz::sources {
namespace {

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A name is held at most once, so a repeated message changes nothing. Names stay in order of
// arrival, which decides the camera chosen when none is asked for.
void Mark(std::vector<std::string>& names, const std::string& name, bool on) {
    const bool held = Holds(names, name);
    if (on && !held) names.push_back(name);
    if (!on && held) names.erase(std::find(names.begin(), names.end(), name));
}

// The first of the number property's elements `names` it holds above 0.
std::optional<double> NumberOf(INDI::Property property, std::initializer_list<const char*> names) {
    const auto* numbers = property.getNumber();
    for (const char* name : names) {
        // A property without numbers, a missing element and a value of 0 or less all count as not
        // told, and the caller then keeps the value it had.
        const auto* n = numbers ? numbers->findWidgetByName(name) : nullptr;
        if (n && n->getValue() > 0) return n->getValue();
    }
    return std::nullopt;
}

}  // namespace

std::string IndiClient::Camera(const std::string& wanted) const {
    std::lock_guard lock(mutex_);
    // With no name wanted, the earliest camera still held is taken; a wanted name that is not held
    // gives an empty string.
    if (wanted.empty()) return cameras_.empty() ? std::string() : cameras_.front();
    return Holds(cameras_, wanted) ? wanted : std::string();
}

std::vector<std::string> IndiClient::Cameras() const {
    std::lock_guard lock(mutex_);
    return cameras_;
}

bool IndiClient::Exposes(const std::string& camera) const {
    std::lock_guard lock(mutex_);
    return Holds(exposing_, camera);
}

bool IndiClient::Connected(const std::string& camera) const {
    std::lock_guard lock(mutex_);
    return Holds(connected_, camera);
}

std::optional<double> IndiClient::PixelUm(const std::string& camera) const {
    std::lock_guard lock(mutex_);
    const auto pixel = pixels_.find(camera), binning = binnings_.find(camera);
    if (pixel == pixels_.end()) return std::nullopt;
    // Binned pixels are larger: a size of 3.76 with binning 2 gives 7.52. Until a binning is told,
    // it counts as 1.
    return pixel->second * (binning == binnings_.end() ? 1 : binning->second);
}

void IndiClient::newProperty(INDI::Property property) {
    const std::string device = property.getDeviceName();
    std::lock_guard lock(mutex_);
    // The driver's interface is a set of bits, so a camera that is also something else still
    // counts, and a device without the camera bit is taken off the list.
    if (property.isNameMatch("DRIVER_INFO"))
        Mark(cameras_, device, property.getBaseDevice().getDriverInterface() & INDI::BaseDevice::CCD_INTERFACE);
    if (property.isNameMatch("CCD_EXPOSURE")) Mark(exposing_, device, true);
    if (property.isNameMatch("CCD_INFO"))
        if (const auto pixel = NumberOf(property, {"CCD_PIXEL_SIZE_X", "CCD_PIXEL_SIZE"})) pixels_[device] = *pixel;
    if (property.isNameMatch("CCD_BINNING"))
        if (const auto binning = NumberOf(property, {"HOR_BIN"})) binnings_[device] = *binning;
    if (property.isNameMatch("CONNECTION")) {
        // A missing CONNECT switch counts as not connected.
        const auto* on = property.getSwitch()->findWidgetByName("CONNECT");
        Mark(connected_, device, on && on->getState() == ISS_ON);
    }
}

// Takes no lock here, since newProperty locks mutex_ itself. Only properties whose values are kept
// are passed on; for an exposure, its being there is all that is recorded.
void IndiClient::updateProperty(INDI::Property property) {
    if (property.isNameMatch("CONNECTION") || property.isNameMatch("CCD_INFO") || property.isNameMatch("CCD_BINNING"))
        newProperty(property);
}

void IndiClient::removeProperty(INDI::Property property) {
    std::lock_guard lock(mutex_);
    // Only the mark for exposing is taken back; the device's other entries stay.
    if (property.isNameMatch("CCD_EXPOSURE")) Mark(exposing_, property.getDeviceName(), false);
}

}  // namespace rz::sources
