#pragma once

namespace tocsmith::linked {

struct Outline;

// Gives every page, heading and reference its id, once in the page, and
// fills the tables by which links find them.
void GiveIds(Outline& outline);

}  // namespace tocsmith::linked
