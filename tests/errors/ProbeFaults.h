// Faults for the handler tests, each announcing the lines the report should name.
// Each prints "<first line> <last line>" of the statements the report should name, then
// faults.
#pragma once
void FaultByNullWrite();
void FaultByIntegerDivide();
void FaultByFloatDivide();
void FaultByStackOverflow();
void FaultByStackOverflowInThread();
void FaultByNullWriteInThread();
void FaultByIllegalInstruction();
void FaultByUncaughtException();
void FaultInsideLibraryCall();
void PrintExpectedLines(int first, int last);
