#pragma once
// The services every program of the kit starts, in their fixed order: the toolkit's exit
// routine (start-up attribute back, screen cleared, cursor shown), the error and exit
// handler, and last the swapping launch service with its hooks, so that at the end they run
// the other way round.
namespace tw::shell {
void InstallProgramServices();
}
