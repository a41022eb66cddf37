#pragma once

namespace engine {

// The languages the game's texts come in; every other system language reads as English.
enum class Language { Portuguese, Spanish, English };

}  // namespace engine
