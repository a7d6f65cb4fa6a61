// Inside view of the recording, for tests that must time a stop exactly.
#pragma once

namespace acquisition {

// Sets the recording thread's stop flag without waiting, as StopRDTF does first: the thread
// finishes the block it is on, writes the request still outstanding and ends.
void requestRecordStop();

}  // namespace acquisition
