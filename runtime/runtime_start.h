// Starting the run-time services: the platform is taken over and its console, disk and clock
// are installed behind the services. main calls it before the conversation's first step.
#pragma once

void StartRuntime(int argc, char** argv);
