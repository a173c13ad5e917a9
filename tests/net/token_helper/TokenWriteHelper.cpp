// A second process for the token-file kill test: writes the tokens into the given file through
// the file store, again and again, until it is killed.
//
//   tessaly_token_write_helper <token file>
//       prints "writing" once the first write went through, then writes on (alternating two
//       pairs of tokens) without end; exits with 2 when a write fails.

#include "net/SessionKeychain.h"

#include <sys/stat.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <token file>\n", argv[0]);
        return 1;
    }
    ::umask(022); // a common umask: it alone would leave a new file readable by everyone
    SessionKeychain::FileStore store{juce::File(juce::String::fromUTF8(argv[1]))};
    for (long i = 0;; ++i)
    {
        const auto access = "access-" + juce::String(i) + juce::String::repeatedString("a", (int) (i % 7) * 300);
        if (!store.write(access, "refresh-" + juce::String(i)))
            return 2;
        if (i == 0)
        {
            std::printf("writing\n");
            std::fflush(stdout);
        }
    }
}
