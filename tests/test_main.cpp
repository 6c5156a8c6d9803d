#include "built_in_pictures.h"
#include "picture_lookup.h"
#include "process_state.h"
#include "service_doubles.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// After each test, fixture and all, whether it passed or stopped half-way.
class ProcessStateReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::ResetProcessState(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows' pictures, as the program hands them over at its start.
    rt::SetPictureLookup(&BuiltInPicture);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallServiceDoubles();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
