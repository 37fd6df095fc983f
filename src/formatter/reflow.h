#pragma once
// (being written)
namespace tw::formatter {}  // namespace tw::formatter
