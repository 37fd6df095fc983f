#pragma once
// (being written)
namespace tw::fonts {}  // namespace tw::fonts
