#pragma once
// Each Qt Test class registers itself; the test program runs the one named
// on its command line (all of them without a name).

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quillon::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TestFactory>& UiTests();

struct CUiTestRegistration {
    CUiTestRegistration(const char* name, TestFactory factory)
    {
        UiTests().emplace(name, std::move(factory));
    }
};

}  // namespace quillon::test

#define QUILLON_UI_TEST(Class)                                                             \
    static const ::quillon::test::CUiTestRegistration g_register##Class(#Class, [] {      \
        return std::unique_ptr<QObject>(new Class);                                       \
    })
