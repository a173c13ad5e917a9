#pragma once
// A stand-in for the media-bridge helper: a Perl script installed as "onyr-media-bridge.pl"
// beside a folder "ONYRMediaBridge.framework". What it does comes from the file "mode" beside it:
//  - "reports": diagnostics, lines to ignore, a report of more than 8192 bytes written in pieces,
//    "{}", then the report "Song"; then it waits to be ended;
//  - "exit": the report "Brief", then it exits;
//  - "ignore-term": ignores SIGTERM, reports "Stubborn" and waits;
//  - "args": reports its script path as the title and its arguments, joined by "|", as the artist;
//  - "slow": waits two seconds before its first report;
//  - "stream": the reports "Song 1" to "Song 400", 2 ms apart, then "Last", then it waits.
// Every start appends the helper's process id to the file "launches" beside it.

#include <juce_core/juce_core.h>

namespace tessaly::test::player
{
inline const char* fakeMediaBridgeScript()
{
    return R"PERL(use strict;
use warnings;
use File::Basename qw(dirname);
$| = 1;
my $dir = dirname($0);
if (open(my $log, '>>', "$dir/launches")) { print $log "$$\n"; close $log; }
my $mode = 'reports';
if (open(my $m, '<', "$dir/mode")) { $mode = <$m> // 'reports'; chomp $mode; close $m; }
sub quoted { my $s = shift; $s =~ s/(["\\])/\\$1/g; return "\"$s\""; }
sub wait_forever { sleep 1 while 1; }
if ($mode eq 'reports') {
    print "media bridge starting\n";
    print "\n";
    print "   \n";
    print "{\"title\":\"\",\"artist\":\"Nobody\"}\n";
    print "{\"title\": \"broken\"\n";
    print "[\"not an object\"]\n";
    print "{   }\n";
    print "  {\"title\":\"Padded\",\"playing\":true}  \n";
    my $art = 'QUJD' x 3000;
    print "{\"title\":\"Long\",\"artist\":\"Band\",\"art";
    select(undef, undef, undef, 0.05);
    print "work\":\"" . substr($art, 0, 6000);
    select(undef, undef, undef, 0.05);
    print substr($art, 6000) . "\"}\n";
    print "{}\n";
    print "{\"title\":\"Song\",\"artist\":\"Band\",\"album\":\"Album\",\"duration\":200,\"elapsed\":12.5,"
        . "\"playing\":true,\"bundleId\":\"com.example.music\",\"timestamp\":1700000000.5}\n";
    print "done\n";
    wait_forever();
} elsif ($mode eq 'exit') {
    print "{\"title\":\"Brief\"}\n";
    exit 0;
} elsif ($mode eq 'ignore-term') {
    $SIG{TERM} = 'IGNORE';
    print "{\"title\":\"Stubborn\"}\n";
    wait_forever();
} elsif ($mode eq 'args') {
    print "{\"title\":" . quoted($0) . ",\"artist\":" . quoted(join('|', @ARGV)) . ",\"bundleId\":\"$$\"}\n";
    wait_forever();
} elsif ($mode eq 'slow') {
    sleep 2;
    print "{\"title\":\"Late\"}\n";
    wait_forever();
} elsif ($mode eq 'stream') {
    for my $i (1 .. 400) {
        print "{\"title\":\"Song $i\",\"artist\":\"Band\",\"playing\":true,\"elapsed\":$i,\"duration\":1000,"
            . "\"timestamp\":" . time() . "}\n";
        print "{}\n" if $i % 50 == 0;
        select(undef, undef, undef, 0.002);
    }
    print "{\"title\":\"Last\",\"artist\":\"Band\",\"elapsed\":7,\"duration\":100}\n";
    wait_forever();
}
)PERL";
}

/** Installs the fake helper into the folder (created when missing) with the given mode; returns
    the folder. */
inline juce::File installFakeMediaBridge(const juce::File& folder, const juce::String& mode)
{
    folder.createDirectory();
    folder.getChildFile("onyr-media-bridge.pl").replaceWithText(fakeMediaBridgeScript());
    folder.getChildFile("ONYRMediaBridge.framework").createDirectory();
    folder.getChildFile("mode").replaceWithText(mode);
    folder.getChildFile("launches").deleteFile();
    return folder;
}

/** The process ids of the helpers started from the folder so far. */
inline juce::StringArray fakeMediaBridgeLaunches(const juce::File& folder)
{
    juce::StringArray lines;
    lines.addLines(folder.getChildFile("launches").loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace tessaly::test::player
