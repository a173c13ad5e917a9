#pragma once
// The text audit's own fixtures: one small view for each kind of fault the audit must name, each
// showing that fault and nothing else, and one clean view that shows none. They are audited as the
// group "fixtures" (tessaly-snapshot --audit fixtures), drawn by --view like any other view, and
// never listed with the program's views.

#include <vector>

namespace Snapshot
{
struct View;

/** The fixtures, in the order their test names them. */
const std::vector<View>& fixtureViews();
} // namespace Snapshot
