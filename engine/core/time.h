#pragma once
// Frame and physics time. Inside a physics step, dt() is the fixed step.
#include <cstdint>

namespace engine {

struct Time {
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;     // the physics step
  float maximumDeltaTime = 1.0f / 3.0f;  // at most this much scaled time is simulated per frame
  float deltaTime = 0.0f;           // scaled frame time
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;                // scaled time since start (advances by frames)
  double unscaledTime = 0.0;        // real time of the frames since start
  double fixedTime = 0.0;           // scaled time of the physics steps taken
  int64_t frameCount = 0;
  int64_t physicsStepCount = 0;
  bool inPhysicsStep = false;

  // The time step the running code should integrate with.
  float dt() const { return inPhysicsStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
