// The onboarding flow's state machine: the sequences of each pathway, walking forwards and
// backwards from inside and outside a sequence, the demonstration's steps, the decisions after the
// demonstration with the repeat loop, the reset, and which callbacks each operation calls.

#include "onboarding/OnboardingStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Machine = OnboardingStateMachine;

// Records every callback as a short text ("phase 3", "step 1", "pathway 2", "decision 1",
// "full", "simple") so a case can state exactly which calls an operation makes.
struct Recorder
{
    // Takes over the six callbacks of the machine. The lambdas capture this, so a recorder must
    // stay alive, and at the same address, for as long as the machine may call them. The enum
    // values are written as numbers, which is why the expected texts hold numbers too.
    explicit Recorder(Machine& machine)
    {
        machine.onPhaseChanged = [this](Machine::Phase p) { calls.push_back("phase " + std::to_string(p)); };
        machine.onDemoStepChanged = [this](Machine::DemoStep s) { calls.push_back("step " + std::to_string(s)); };
        machine.onPathwayChanged = [this](Machine::Pathway p) { calls.push_back("pathway " + std::to_string(p)); };
        machine.onPostDemoDecision = [this](Machine::PostDemoDecision d) {
            calls.push_back("decision " + std::to_string(d));
        };
        machine.onSwitchToFullEditor = [this] { calls.push_back("full"); };
        machine.onSwitchToSimpleEditor = [this] { calls.push_back("simple"); };
    }

    // Entries are kept in the order of the calls and nothing clears them, so the list covers
    // everything since the recorder was attached.
    std::vector<std::string> calls;
};

// Lets a table row hold its operations as plain data. The digits of the Decide entries match the
// number recorded after "decision".
enum class Op
{
    Advance,
    Back,
    NextStep,
    PreviousStep,
    Decide1,
    Decide2,
    Decide3,
    Reset
};

// Makes exactly one call on the machine per operation. There is no default branch, so a compiler
// that checks switches over enums can point out an entry that was added without a case.
void apply(Machine& machine, Op op)
{
    switch (op)
    {
        case Op::Advance: machine.advanceToNextPhase(); break;
        case Op::Back: machine.goToPreviousPhase(); break;
        case Op::NextStep: machine.nextDemoStep(); break;
        case Op::PreviousStep: machine.previousDemoStep(); break;
        case Op::Decide1: machine.handlePostDemoDecision(Machine::Continue); break;
        case Op::Decide2: machine.handlePostDemoDecision(Machine::SwitchToFullEditor); break;
        case Op::Decide3: machine.handlePostDemoDecision(Machine::SwitchToSimpleEditor); break;
        case Op::Reset: machine.resetState(); break;
    }
}

// Checks the sequence as a list first, then walks it with real calls in both directions, so the
// list and the navigation cannot drift apart.
TEST(OnboardingStateMachine, EachPathwayWalksItsOwnSequence)
{
    struct Case
    {
        // Kept as an int and cast later, so that a row can also use numbers such as 5 and -2,
        // which get the short sequence 0, 1.
        int pathway;
        bool repeat;
        std::vector<int> sequence;
    };
    // The repeat flag changes pathway 2 but not pathway 1. With it, phases 4, 5 and 6 come a
    // second time after 7 and lead to 9, so that list has eleven entries instead of eight.
    const std::vector<Case> cases{
        {1, false, {0, 1, 3, 4, 5, 6, 7, 9}},
        {1, true, {0, 1, 3, 4, 5, 6, 7, 9}},
        {2, false, {0, 1, 3, 4, 5, 6, 7, 9}},
        {2, true, {0, 1, 3, 4, 5, 6, 7, 4, 5, 6, 9}},
        {3, false, {0, 1, 6, 8, 9}},
        {4, true, {0, 1, 6, 8, 9}},
        {0, false, {0, 1}},
        {5, false, {0, 1}},
        {-2, true, {0, 1}},
    };

    for (const auto& c : cases)
    {
        Machine machine;
        machine.pathway = static_cast<Machine::Pathway>(c.pathway);
        machine.repeatRequested = c.repeat;
        EXPECT_EQ(machine.getPhaseSequence(), c.sequence) << "pathway " << c.pathway;

        // Without the repeat flag the sequence holds each phase once, so walking forwards from
        // phase 0 visits it in order and stops at its end; backwards retraces it.
        if (c.repeat)
            continue;
        Recorder recorder(machine);
        std::vector<int> visited{machine.currentPhase};
        // A sequence of n phases needs n - 1 moves, so n + 2 calls push three times against the
        // end. For pathway 3 that is seven calls for four moves. The check below adds a phase only
        // when it changed, so the surplus calls must leave the machine where it is.
        for (size_t i = 0; i < c.sequence.size() + 2; ++i)
        {
            machine.advanceToNextPhase();
            if (machine.currentPhase != visited.back())
                visited.push_back(machine.currentPhase);
        }
        EXPECT_EQ(visited, c.sequence) << "pathway " << c.pathway;
        // One callback per move is expected: pathway 3 has five phases and so four calls. A
        // callback fired by a surplus advance would raise the count.
        EXPECT_EQ(recorder.calls.size(), c.sequence.size() - 1) << "the end of a sequence calls nothing";

        // Starts from the last phase, where the forward walk left the machine. The phases are
        // collected in reverse and turned round before the comparison.
        std::vector<int> back{machine.currentPhase};
        for (size_t i = 0; i < c.sequence.size() + 2; ++i)
        {
            machine.goToPreviousPhase();
            if (machine.currentPhase != back.back())
                back.push_back(machine.currentPhase);
        }
        EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), c.sequence) << "pathway " << c.pathway;
    }
}

TEST(OnboardingStateMachine, OperationsFromEachStateGiveThePhaseStepAndCallbacks)
{
    // Rows are filled by position: the starting pathway, phase, step and repeat flag, then the
    // operations, then the expected results. Changing the order of the fields means changing each
    // row.
    struct Case
    {
        const char* what;
        int pathway;
        int phase;
        int step;
        bool repeat;
        std::vector<Op> ops;
        int expectedPhase;
        int expectedStep;
        bool expectedRepeat;
        // The starting decision is not set by a row, so 0 here means that the machine's initial
        // value was left alone.
        int expectedDecision;
        std::vector<std::string> calls;
    };
    using O = Op;
    // Some results are easy to misread. Going back from step 3 lands on 1, skipping 2, and going
    // forward from step 1 leaves for the next phase. Leaving phase 2, which is in no sequence,
    // keeps step 3, whereas a move inside a sequence sets the step to 0. Continue sets the repeat
    // flag on pathway 1 as well, though it goes to 9 there. In the repeat loop, phase 6 leads to 7
    // and not to 9, so the walk follows the first of the two runs of 4, 5, 6.
    const std::vector<Case> cases{
        {"pathway 0 from 0", 0, 0, 0, false, {O::Advance}, 1, 0, false, 0, {"phase 1"}},
        {"pathway 0 past its end", 0, 1, 0, false, {O::Advance}, 1, 0, false, 0, {}},
        {"pathway 0 back from 1", 0, 1, 0, false, {O::Back}, 0, 0, false, 0, {"phase 0"}},
        {"pathway 0 back from 0", 0, 0, 0, false, {O::Back}, 0, 0, false, 0, {}},
        {"pathway 1 at the end", 1, 9, 0, false, {O::Advance}, 9, 0, false, 0, {}},
        {"explorer skips the test",
         3,
         1,
         0,
         false,
         {O::Advance, O::Advance, O::Advance},
         9,
         0,
         false,
         0,
         {"phase 6", "phase 8", "phase 9"}},
        {"sound check is in no sequence: forward restarts and keeps the step",
         1,
         2,
         3,
         false,
         {O::Advance},
         0,
         3,
         false,
         0,
         {"phase 0"}},
        {"sound check is in no sequence: back does nothing", 1, 2, 3, false, {O::Back}, 2, 3, false, 0, {}},
        {"results outside the explorer sequence", 3, 5, 0, false, {O::Advance}, 0, 0, false, 0, {"phase 0"}},
        {"advancing clears the step", 1, 6, 2, false, {O::Back}, 5, 0, false, 0, {"phase 5"}},
        {"quick continue loops to the second test",
         2,
         7,
         0,
         false,
         {O::Decide1},
         4,
         0,
         true,
         1,
         {"decision 1", "phase 4"}},
        {"the loop leads back to the choice",
         2,
         7,
         0,
         false,
         {O::Decide1, O::Advance, O::Advance, O::Advance},
         7,
         0,
         true,
         1,
         {"decision 1", "phase 4", "phase 5", "phase 6", "phase 7"}},
        {"continuing again loops again", 2, 7, 0, true, {O::Decide1}, 4, 0, true, 1, {"decision 1", "phase 4"}},
        {"accurate continue finishes", 1, 7, 0, false, {O::Decide1}, 9, 0, true, 1, {"decision 1", "phase 9"}},
        {"full editor", 1, 7, 0, false, {O::Decide2}, 7, 0, false, 2, {"decision 2", "full"}},
        {"simple editor", 1, 7, 0, false, {O::Decide3}, 7, 0, false, 3, {"decision 3", "simple"}},
        {"decisions outside the choice are dropped",
         1,
         6,
         0,
         false,
         {O::Decide2, O::Decide3, O::Decide1},
         6,
         0,
         false,
         0,
         {}},
        {"demo back from step 3 twice",
         1,
         6,
         3,
         false,
         {O::PreviousStep, O::PreviousStep},
         6,
         0,
         false,
         0,
         {"step 1", "step 0"}},
        {"demo back from step 0 leaves the demonstration",
         1,
         6,
         0,
         false,
         {O::PreviousStep},
         5,
         0,
         false,
         0,
         {"phase 5"}},
        {"demo forward from 0 then 1",
         1,
         6,
         0,
         false,
         {O::NextStep, O::NextStep},
         7,
         0,
         false,
         0,
         {"step 1", "phase 7"}},
        {"demo forward from the last step", 3, 6, 4, false, {O::NextStep}, 8, 0, false, 0, {"phase 8"}},
        {"an unknown step only repeats itself",
         1,
         6,
         7,
         false,
         {O::NextStep, O::PreviousStep},
         6,
         7,
         false,
         0,
         {"step 7", "step 7"}},
        {"demo buttons outside the demonstration", 1, 5, 1, false, {O::NextStep, O::PreviousStep}, 5, 1, false, 0, {}},
        {"reset announces phase 0 only", 2, 7, 3, true, {O::Reset}, 0, 0, false, 0, {"phase 0"}},
    };

    for (const auto& c : cases)
    {
        Machine machine;
        machine.pathway = static_cast<Machine::Pathway>(c.pathway);
        // Writing the fields directly lets a row start anywhere, even in combinations that no walk
        // reaches, such as phase 5 on pathway 3.
        machine.currentPhase = static_cast<Machine::Phase>(c.phase);
        machine.demoStep = static_cast<Machine::DemoStep>(c.step);
        machine.repeatRequested = c.repeat;
        Recorder recorder(machine);

        // The operations share one machine, so each works on the result of the one before. The
        // fields are compared only after the last one; what happened in between shows in the
        // recorded calls.
        for (auto op : c.ops)
            apply(machine, op);

        EXPECT_EQ(machine.currentPhase, c.expectedPhase) << c.what;
        EXPECT_EQ(machine.demoStep, c.expectedStep) << c.what;
        EXPECT_EQ(machine.repeatRequested, c.expectedRepeat) << c.what;
        EXPECT_EQ(machine.lastPostDemoDecision, c.expectedDecision) << c.what;
        // Compares order and number as well as content. A decision must be reported before the
        // phase it leads to, and an empty list demands that no callback was called.
        EXPECT_EQ(recorder.calls, c.calls) << c.what;
    }
}

TEST(OnboardingStateMachine, DirectOperationsAndEmptyCallbacks)
{
    Machine machine;
    Recorder recorder(machine);
    // A step other than the first, so that the check for Introduction below shows that the jump
    // resets it.
    machine.demoStep = Machine::Rating;
    machine.setPathway(Machine::QuickValue);
    machine.jumpToPhase(Machine::SoundCheck);
    EXPECT_EQ(machine.pathway, Machine::QuickValue);
    EXPECT_EQ(machine.currentPhase, Machine::SoundCheck);
    EXPECT_EQ(machine.demoStep, Machine::Introduction);
    // There is no "step" entry although the step changed: a jump reports the new phase but resets
    // the step silently. It also reaches phase 2, which the sequences leave out.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"pathway 2", "phase 2"}));

    // A callback that re-enters the machine sees the new state already written.
    Machine reentrant;
    reentrant.pathway = Machine::MoreAccurate;
    std::vector<int> seen;
    reentrant.onPhaseChanged = [&](Machine::Phase p) {
        seen.push_back(reentrant.currentPhase);
        // Limits the nesting to one extra advance. The first call moves from 0 to 1 and the
        // callback then advances from 1 to 3, giving 1, 3. If the phase were written after the
        // callback, the first value seen would be 0.
        if (p == Machine::PathwaySelection)
            reentrant.advanceToNextPhase();
    };
    reentrant.advanceToNextPhase();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    // With every callback empty the fields still change.
    Machine silent;
    silent.setPathway(Machine::QuickValue);
    silent.currentPhase = Machine::PostDemoChoice;
    // On this pathway Continue goes from the choice back to the active test and sets the repeat
    // flag, just as it does with callbacks attached.
    silent.handlePostDemoDecision(Machine::Continue);
    EXPECT_EQ(silent.currentPhase, Machine::HearingTestActive);
    EXPECT_TRUE(silent.repeatRequested);
    // The machine has already left the choice, so this second decision is dropped and Continue
    // stays the last one recorded.
    silent.handlePostDemoDecision(Machine::SwitchToFullEditor);
    EXPECT_EQ(silent.lastPostDemoDecision, Machine::Continue);
    silent.currentPhase = Machine::Demonstration;
    silent.nextDemoStep();
    EXPECT_EQ(silent.demoStep, Machine::BeforeAfter);
    // Pathway and repeat flag were both changed above, so the two checks show that the reset
    // undoes them without a callback to call.
    silent.resetState();
    EXPECT_EQ(silent.pathway, Machine::None);
    EXPECT_FALSE(silent.repeatRequested);
}
} // namespace
