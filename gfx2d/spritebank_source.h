// spritebank_source.h -- where a bank's bytes come from: a file of the
// archive, or a block in memory.
#pragma once

#include <cstddef>
#include <cstdint>

class BankSource {
public:
    virtual ~BankSource() = default;
    virtual const char* Name() const = 0;
    // Bytes left to read.
    virtual size_t Remaining() const = 0;
    // Reads exactly count bytes, or returns false and reads nothing.
    virtual bool Read(void* buffer, size_t count) = 0;
};

class MemoryBankSource : public BankSource {
public:
    MemoryBankSource(const char* name, const uint8_t* data, size_t size)
        : mName(name), mData(data), mSize(size) {}
    const char* Name() const override { return mName; }
    size_t Remaining() const override { return mSize - mPos; }
    bool Read(void* buffer, size_t count) override;

private:
    const char* mName;
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Opens the path in the archive; a missing file is fatal.  Closes on
// destruction.
class ArchiveBankSource : public BankSource {
public:
    explicit ArchiveBankSource(const char* path);
    ~ArchiveBankSource() override;
    const char* Name() const override { return mPath; }
    size_t Remaining() const override { return mSize - mPos; }
    bool Read(void* buffer, size_t count) override;

private:
    const char* mPath;
    int mHandle = -1;
    size_t mSize = 0;
    size_t mPos = 0;
};
