/*
 * Runs the Google Test suite under a temporary HOME with JUCE's GUI initialised, unless
 * runAsChildIfAsked claims the run, whose exit code then returns at once.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    if (int exitCode = 0; zyr::test::runAsChildIfAsked (exitCode))
        return exitCode;

    testing::InitGoogleTest (&argc, argv);

    const auto home = zyr::test::useTemporaryHome();
    int result = 0;

    {
        // Scoped so JUCE shuts down before the temporary home is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
