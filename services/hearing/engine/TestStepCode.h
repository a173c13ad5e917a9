#pragma once
// The step code: the integer that records where a hearing test stands when it is saved, and where
// a saved test continues.
//
//   code  recorded when                                   continues at
//   2     part one up to FD 9; part two below 33          part one FD 1, part two FD 33; right ear
//   3     part one FD 10 to 16                            FD 10, left ear
//   4     part one FD 17 to 24; concluded at the halfway  FD 17, right ear
//         break
//   5     part one FD 25 to 31                            FD 25, left ear
//   6     part one done (FD 32 and above); concluded     as code 2
//         from the end-of-part-one view
//   7-10  part two, segments 1 to 4                       first sample of the segment; segments
//                                                         alternate right, left, right, left
//   12    test finished                                   -
// Codes 0, 1 and any other value continue like code 2.
//
// The parameter lastTestStep holds the plain code; a saved test stores 100 x frequencySelectionIndex
// + code (the stored step value).

namespace TestStepCode
{
inline constexpr int partOneStart = 2;
inline constexpr int partOneSegment2 = 3;
inline constexpr int partOneSegment3 = 4; // also a test concluded at the halfway break
inline constexpr int partOneSegment4 = 5;
inline constexpr int partOneDone = 6; // also a test concluded from the end-of-part-one view
inline constexpr int partTwoSegment1 = 7;
inline constexpr int partTwoSegment2 = 8;
inline constexpr int partTwoSegment3 = 9;
inline constexpr int partTwoSegment4 = 10;
inline constexpr int finished = 12;

/** The code of a position: FD sample number, frequencySelectionIndex (part two's segments;
        an index outside 0 to 27 takes those of index 0) and the part. */
int fromPosition(int fdSampleNumber, int frequencySelectionIndex, bool partTwo);

/** 100 x frequencySelectionIndex + code. */
int storedValue(int frequencySelectionIndex, int code);
/** The code of a stored step value; a value of 0 or less is the code itself. */
int codeOfStoredValue(int storedStep);
/** The frequencySelectionIndex of a stored step value; 0 for a value of 0 or less. */
int indexOfStoredValue(int storedStep);

struct Position
{
    int fdSampleNumber = 1;
    bool rightEar = true;
};

/** Where a test continues from a code: part one from FD 1, part two from FD 33, plus the
        offset of the saved segment. Codes 9 and 10 of a two-segment choice continue at FD 33. */
Position continuation(int code, int frequencySelectionIndex, bool partTwo);

/** Where a saved test resumes from its code: the continuation in part two for codes 7 and
        above, else in part one; an index outside 0 to 27 resumes part two at FD 33. */
Position resumePosition(int code, int frequencySelectionIndex);
}
