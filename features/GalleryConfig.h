// Set-param's identifier table: the identifier is read as an unsigned 32-bit
// number, the value as a byte (2 process cancel, 3 paste cancel) or a signed
// 32-bit word (4 process state, 5 paste state); 0 and 1 change nothing.
#pragma once

// 0, or 769 for a null pointer or an identifier above 5; applies the table.
int setParams(void* value, void* configId);
// The same checks; reads and writes nothing.
int getParams(void* value, void* configId);
