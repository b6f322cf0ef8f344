/*
 * Program entry that runs the game under display profile kProfileWin600Sys.
 */
#include "apps/run_deliverable.h"

int main() { return RunDeliverable(kProfileWin600Sys); }
