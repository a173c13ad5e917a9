#pragma once
// Parameters heard by their rows. A part of the processor that follows parameters of a tree
// registers a RowListening for them in place of itself: each registration finds its row once,
// when it is made, so a change arrives with the row (RowListener::parameterChangedAt) and no part
// finds it from the identifier's text again. The callbacks come on the changing thread (the audio
// thread under host automation), in the order the registrations were made among the tree's other
// listeners; they compare no text and allocate nothing. It is the models' one listening handle
// (common/ListeningHandle.h) with the registrations typed: it holds each parameter of a tree once for a
// listener and names the rows it hears.

#include "common/ListeningHandle.h"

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
    /** The rows heard, one for each registration, in the order they were made. */
    std::vector<int32_t> rowsHeard() const;

private:
    class Echo;
    std::vector<const Echo*> heard; // every registration, in order
    ListeningHandle echoes;         // which holds them
};
