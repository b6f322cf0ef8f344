/*
 * Program entry that runs the game under display profile kProfileFs800.
 */
#include "apps/run_deliverable.h"

int main() { return RunDeliverable(kProfileFs800); }
