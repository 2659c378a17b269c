// The numbered run-time errors that end the program, and their fixed messages.
// The services raise them through StopWithError; the platform layer maps OS failures onto them.
#pragma once

enum class RunError {
  None = 0,
  OutOfStringSpace = 14,
  FileNotFound = 53,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  TooManyFiles = 67,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

const char* ErrorMessage(RunError error);
