// The wizard's Qt Test classes: `quillon_tests_ui <Class> [Qt Test options]`.

#include <QApplication>
#include <QtTest>
#include <cstdio>

#include "tests/ui/UiTestRegistry.h"
#include "ui/qt/Resources.h"

namespace quillon::test {

// Runs Qt Test classes out of a map of named factories: the one named by the first argument, or
// the whole map in name order with the failures added up.
std::map<std::string, TestFactory>& UiTests()
{
    // Built on the first call, so registrations made during static initialization find it ready.
    static std::map<std::string, TestFactory> tests;
    return tests;
}

}  // namespace quillon::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    quillon::InitWizardResources();
    auto& tests = quillon::test::UiTests();
    if (argc > 1 && argv[1][0] != '-') {
        const auto found = tests.find(argv[1]);
        if (found == tests.end()) {
            std::fprintf(stderr, "no test class %s\n", argv[1]);
            return 2;
        }
        // QTest takes argv[0] for the program name, so it replaces the class name.
        argv[1] = argv[0];
        return QTest::qExec(found->second().get(), argc - 1, argv + 1);
    }
    int failed = 0;
    for (const auto& [name, factory] : tests)
        failed += QTest::qExec(factory().get(), argc, argv);
    return failed;
}
