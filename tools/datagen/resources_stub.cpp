/*
 * Defines RegisterGameResources with an empty body, so calling it registers nothing.
 */
#include "platform/resources.h"
void RegisterGameResources() {}
