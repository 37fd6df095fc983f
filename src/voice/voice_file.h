#pragma once
// (being written)
namespace tw::voice {}  // namespace tw::voice
