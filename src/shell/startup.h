#pragma once
namespace tw::shell {
int TomewiseMain();
}
