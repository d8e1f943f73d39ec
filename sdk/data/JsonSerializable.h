// Marks a record type that the JSON codec writes as an object of its fields and reads into a new instance.
#pragma once

namespace Zorv::Ostrel::Tools {

struct JsonSerializable {
    // Kept for the record's declaration; neither the writer nor the reader consults it.
    bool deepSerialize = false;
};

}  // namespace Zorv::Ostrel::Tools
