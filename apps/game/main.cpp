#include "engine/core/log.h"
int main() { engine::log("game: starting"); return 0; }
