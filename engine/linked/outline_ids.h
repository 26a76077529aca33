#pragma once

// Which id each page, heading and reference of the outline gets, each one
// unique in the page.

namespace tocsmith::linked {

struct Outline;

// Gives every page, heading and reference its id, once in the page, and
// fills the tables by which links find them.
void GiveIds(Outline& outline);

}  // namespace tocsmith::linked
