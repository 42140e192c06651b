#pragma once
// What INDI's client library tells of a server: its cameras, whether each is connected and takes
// exposures, and whether the server is still there. The library's thread writes it; the INDI
// source's thread reads it. Images never come this way: this connection asks for no BLOBs.
#include <baseclient.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rz::sources {

class IndiClient final : public INDI::BaseClient {
public:
    // The camera named `wanted`, or the first the server listed when `wanted` is empty; empty
    // when there is none (yet).
    std::string Camera(const std::string& wanted) const;
    std::vector<std::string> Cameras() const;
    bool Exposes(const std::string& camera) const;
    bool Connected(const std::string& camera) const;
    bool Lost() const { return lost_; }
    // The camera's pixel as its frames store it (CCD_INFO's pixel times CCD_BINNING's), micrometres;
    // none while the camera has not told it.
    std::optional<double> PixelUm(const std::string& camera) const;

protected:
    void newProperty(INDI::Property property) override;
    void updateProperty(INDI::Property property) override;
    void removeProperty(INDI::Property property) override;
    void serverDisconnected(int) override { lost_ = true; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> cameras_, exposing_, connected_;
    std::map<std::string, double> pixels_, binnings_;
    std::atomic<bool> lost_{false};
};

}  // namespace rz::sources
