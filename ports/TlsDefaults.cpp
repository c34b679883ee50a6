#include "ports/TlsDefaults.h"

#include <algorithm>
#include <cctype>
#include <mutex>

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

bool SameNameNoCase(const std::string& name, const char* wanted)
{
    const std::string other(wanted);
    return name.size() == other.size() && std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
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
        if (SameNameNoCase(name, "ca"))
            options.caFile = value;
        else if (SameNameNoCase(name, "cert"))
            options.certFile = value;
        else if (SameNameNoCase(name, "key"))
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
