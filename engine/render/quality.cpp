/*
 * Keeps the fixed table of quality levels and returns a copy of the row nearest to the level asked
 * for.
 */
#include "engine/render/quality.h"

#include <algorithm>

namespace engine {

QualitySettings qualitySettings(int level) {
  static const QualitySettings kLevels[kQualityLevels] = {
      {1, 2, 0, 0.35f, 0.01f},
      {2, 4, 0, 0.6f, 0.005f},
      {4, 8, 0, 1.0f, 0.0f},
      {4, 8, 4, 1.0f, 0.0f},
      {4, 8, 8, 1.0f, 0.0f},
  };
  return kLevels[std::clamp(level, 0, kQualityLevels - 1)];
}

}  // namespace engine
