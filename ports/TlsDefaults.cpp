#include "ports/TlsDefaults.h"

#include <mutex>

#include "platform/AsciiText.h"

namespace quillon {

namespace {

struct Defaults {
    std::mutex lock;
    TlsOptions options;
};

Defaults& TheDefaults()
{
    static Defaults defaults;
    return defaults;
}

const std::string& Either(const std::string& first, const std::string& second)
{
    return first.empty() ? second : first;
}

}  // namespace

void SetTlsDefaults(const std::vector<std::pair<std::string, std::string>>& group)
{
    TlsOptions options;
    for (const auto& [name, value] : group) {
        const std::string key = AsciiLower(name);
        if (key == "ca")
            options.caFile = value;
        else if (key == "cert")
            options.certFile = value;
        else if (key == "key")
            options.keyFile = value;
    }
    Defaults& defaults = TheDefaults();
    std::lock_guard<std::mutex> guard(defaults.lock);
    defaults.options = std::move(options);
}

TlsOptions WithTlsDefaults(const TlsOptions& fromUrl)
{
    Defaults& defaults = TheDefaults();
    std::lock_guard<std::mutex> guard(defaults.lock);
    TlsOptions options;
    options.caFile = Either(fromUrl.caFile, defaults.options.caFile);
    // A certificate and its key go together: a URL naming its own certificate
    // does not take the default certificate's key.
    if (fromUrl.certFile.empty()) {
        options.certFile = defaults.options.certFile;
        options.keyFile = Either(fromUrl.keyFile, defaults.options.keyFile);
    } else {
        options.certFile = fromUrl.certFile;
        options.keyFile = fromUrl.keyFile;
    }
    return options;
}

}  // namespace quillon
