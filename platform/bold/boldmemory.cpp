// Where members live: on the heap, or inside their object's member block. Kept apart from
// the code that makes members so that the allocation functions are never inlined into
// their callers (each pair stays visibly matched).
#include <cstdint>
#include <new>

#include "platform/bold/boldelements.h"

namespace {
constexpr uint64_t HeapTag = 0x68656170;   // "heap"
constexpr uint64_t BlockTag = 0x626c6f63;  // "bloc"
uint64_t& TagOf(void* P) { return static_cast<uint64_t*>(P)[-1]; }
}  // namespace

void* TBoldMember::operator new(size_t Size) {
  char* raw = static_cast<char*>(::operator new(Size + 8));
  void* p = raw + 8;
  TagOf(p) = HeapTag;
  return p;
}

void* TBoldMember::operator new(size_t Size, TBoldMemberBlock& Block) {
  size_t slot = TBoldMemberBlock::Slot(Size);
  if (static_cast<size_t>(Block.End - Block.Next) < slot) throw EBoldInternal("Member block overflow");
  void* p = Block.Next + 8;
  Block.Next += slot;
  TagOf(p) = BlockTag;
  return p;
}

void TBoldMember::operator delete(void* P) {
  if (!P) return;
  // A member of a block goes with its block.
  if (TagOf(P) == HeapTag) ::operator delete(static_cast<char*>(P) - 8);
}

void TBoldMember::operator delete(void*, TBoldMemberBlock&) {}

