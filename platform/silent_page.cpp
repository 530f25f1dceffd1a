#include "platform/silent_page.h"
