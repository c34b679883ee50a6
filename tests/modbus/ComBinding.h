#pragma once
#include <string>

namespace quillon::test {

// Names a pseudo-terminal's slave as COM<n> for the life of the object.
class ComBinding {
public:
    ComBinding(int comNumber, const std::string& devicePath);
    ~ComBinding();
    ComBinding(const ComBinding&) = delete;
    ComBinding& operator=(const ComBinding&) = delete;

private:
    std::string m_strVariable;
};

}  // namespace quillon::test
