#pragma once
// Parameters heard by their rows. A part of the processor that follows parameters of a tree
// registers a RowListening for them in place of itself: each registration finds its row once,
// when it is made, so a change arrives with the row (RowListener::parameterChangedAt) and no part
// finds it from the identifier's text again. The callbacks come on the changing thread (the audio
// thread under host automation), in the order the registrations were made among the tree's other
// listeners; they compare no text and allocate nothing.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class RowListener
{
public:
    virtual ~RowListener() = default;
    /** row: the parameter's row of the table, or -1 for a parameter of the tree that is none. */
    virtual void parameterChangedAt(int32_t row, float newValue) = 0;
};

class RowListening
{
public:
    RowListening();
    ~RowListening();
    RowListening(const RowListening&) = delete;
    RowListening& operator=(const RowListening&) = delete;

    /** Hears that parameter of the tree from now on (nothing for one the tree lacks, and nothing
        more for one already heard). */
    void add(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, RowListener& listener);
    /** Stops hearing every parameter; none is called after it returns. */
    void reset();

private:
    class Echo;
    std::vector<std::unique_ptr<Echo>> echoes;
};
