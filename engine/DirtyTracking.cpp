#include "engine/ZyrAudioProcessor.h"

// Placeholder hand-off: a change only asks the message thread for a refresh.
void ZyrAudioProcessor::parameterChanged (const juce::String&, float)
{
    dirtyRecheckPending.store (true);
    rtAsync.pending.store (true);
}

void ZyrAudioProcessor::handleAsyncUpdate()
{
    dirtyRecheckPending.store (false);

    if (uiRefreshPending.exchange (false))
        sendChangeMessage();
}
