#include "platform/player_lyrics_folder.h"
