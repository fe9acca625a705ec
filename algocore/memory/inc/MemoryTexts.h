// Fixed texts of the memory trace: the lines of the registry, its checks and
// reports, the traced allocation front end and the host-map mirroring. Host
// tools and log readers match on these exact bytes; a line with arguments is
// named by its printf format. "Source File: <file>, Line Num: <line>" is
// always the requester's file and line.
#pragma once

namespace tesk {

// ---- registry (ALGOGalloc.cpp) ----------------------------------------------

// Arguments: users after the call.
constexpr const char kTraceInitUsersFormat[] = "[memTraceInit] sInitNumber:%d";
// "enbale" (sic): kept as log readers match on it. Arguments: the property's value.
constexpr const char kTraceDebugValueFormat[] = "debug enbale:%d";
// Arguments: address, file, line.
constexpr const char kNotInMapAtFormat[] = "addr: [%p] not in map!, Source File: %s, Line Num:%d";
// Arguments: address.
constexpr const char kNotInMapFormat[] = "addr: [%p] not in map!";

// ---- checks (ALGOGallocChecks.cpp) ------------------------------------------

constexpr const char kNullAddressLine[] = "SDK_NULL_POINTER_ERR! addr is NULL";
// mapCheck, point outside the block. Arguments: begin, end, address, offset,
// element size, file, line.
constexpr const char kMapCheckPointOutsideFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! begin 0x%llx, end 0x%llx, point 0x%llx, offset %lu, "
    "elementSize %ld, File: %s, Line Num:%d";
// mapCheck, span past the end. Arguments: begin, end, address, offset,
// element size, size, file, line.
constexpr const char kMapCheckSpanOutsideFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! begin 0x%llx, end 0x%llx, point 0x%llx, offset %lu, "
    "elementSize %ld,size %lu, File: %s, Line Num:%d";
// checkMemcpyAddr, point before the block. Arguments: file, line, begin, end,
// address, offset, bytes short on the left, element size.
constexpr const char kCopyCheckLeftFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! Source File: %s, Line Num: %d begin 0x%llx, end 0x%llx, "
    "point 0x%llx,offset %llx,out of left memory size %llu elementSize %ld";
// checkMemcpyAddr, span past the end. Arguments: file, line, begin, end,
// address, offset, element size, size, bytes over on the right.
constexpr const char kCopyCheckRightFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! Source File: %s, Line Num: %d begin 0x%llx, end 0x%llx, "
    "point 0x%llx,offset %lu, elementSize %ld, size %lu, out of right memory size %llu";
// Arguments: source, destination.
constexpr const char kOverlapNullFormat[] = "SDK_NULL_POINTER_ERR! src:%p dst:%p  is NULL";
// Overlapping copy ranges. "srcOffset;" and the missing blank before
// "srcElementSize" (sic): kept as log readers match on them. Arguments: file,
// line, destination, source, source offset, source element size, destination
// offset, destination element size, overlapping bytes.
constexpr const char kOverlapRightFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! Source File: %s, Line Num: %d  dstPoint: %llx srcPoint: "
    "%llx srcOffset;%llxsrcElementSize %llx dstOffset:%llx dstElementSize %llx "
    "override right memory :%llu";
constexpr const char kOverlapLeftFormat[] =
    "SDK_OUT_OF_MEMORY_ERR! Source File: %s, Line Num: %d  dstPoint: %llx srcPoint: "
    "%llx srcOffset;%llxsrcElementSize %llx dstOffset:%llx dstElementSize %llx "
    "override left memory :%llu";

// ---- report (ALGOGallocReport.cpp) ------------------------------------------

// One record: file, line and the record's description below.
constexpr const char kRecordLineFormat[] = "File: %s Line :%05d %s";
// Record descriptions. Arguments: address, size and, for buffers, references.
constexpr const char kRecordGraphicFreedFormat[] = "free GraphicBuffer %p size: %ld B REFS: %d";
constexpr const char kRecordGraphicFormat[] = "allocate GraphicBuffer %p size: %ld B  REFS: %d";
constexpr const char kRecordHardwareFreedFormat[] = "free HardwareBuffer %p size: %ld B REFS: %d";
constexpr const char kRecordHardwareFormat[] = "allocate HardwareBuffer %p size: %ld B  REFS: %d";
constexpr const char kRecordDetachedFormat[] = "detach Native Memory %p size: %ld B";
constexpr const char kRecordAttachedFormat[] = "attach Native Memory %p size: %ld B";
// "virture" (sic): kept as log readers match on it.
constexpr const char kRecordVirtualFreedFormat[] = "free virture Memory %p size: %ld B";
constexpr const char kRecordVirtualFormat[] = "virture Memory %p size: %ld B";
constexpr const char kRecordNativeFreedFormat[] = "free Native Memory %p size: %ld B";
constexpr const char kRecordNativeFormat[] = "allocate Native Memory %p size: %ld B";

// Map printing. Arguments: the switch, then byte totals.
constexpr const char kMapPrintSwitchFormat[] = "sDebugEnable: %lld";
constexpr const char kMapPrintBeginLine[] = "ALGOGalloc map print E";
// The double blank before "X" (sic): kept as log readers match on it.
constexpr const char kMapPrintEndLine[] = "ALGOGalloc map print  X";
constexpr const char kMapPrintTotalFormat[] = "Native MemTrace Log Print E Total mem use is %ld B";
constexpr const char kMapPrintGraphicBeginFormat[] =
    "GraphicBuffer MemTrace Refs Print E total graphic buffer use is %ld B";
constexpr const char kMapPrintGraphicEndLine[] = "GraphicBuffer MemTrace Refs Print X";
constexpr const char kMapPrintHardwareBeginFormat[] =
    "HardwareBuffer MemTrace Refs Print E total hardware buffer use is %ld B";
constexpr const char kMapPrintHardwareEndLine[] = "HardwareBuffer MemTrace Refs Print X";
constexpr const char kMapPrintNativeBeginFormat[] =
    "Native MemTrace Log Print E internal use is %ld B";
constexpr const char kMapPrintNativeMaxFormat[] =
    "########## Max Native mem use is %ld B##########";
constexpr const char kMapPrintNativeEndLine[] = "Native MemTrace Log Print X";

// Final check. Arguments: users after the call.
constexpr const char kFinalCheckUsersFormat[] = "[memFinalCheck] sInitNumber:%d";
constexpr const char kLeakLine[] = "There is memory leak!";
constexpr const char kReleaseOkLine[] = "release memory is OK!";
constexpr const char kLeakAbortLine[] = "Memory leak! Please check memory!";
// Arguments: the status names of the texture, framebuffer, shader, program,
// surface and context checks.
constexpr const char kGlCheckFailedFormat[] =
    "gl check memory failed! check result texture:%s, fb:%s, shader:%s, retProgram:%s, "
    "retSurface:%s, retContext:%s";
// One leaked GL object. Arguments: file, line, object id.
constexpr const char kGlLeakFormat[] = "File: %s Line :%05d gl id: %d is not deleted, memory leak!";
constexpr const char kGlEnvLeakFormat[] =
    "File: %s Line :%05d gl id: %lu is not deleted, memory leak!";

// ---- traced allocation (ALGONativeGalloc.cpp) -------------------------------

// Arguments: file, line, old address, size.
constexpr const char kReallocFailedFormat[] =
    "Native realloc error! Source File: %s, Line Num: %d addr %p size %lu";
// Arguments: file, line.
constexpr const char kNewFailedFormat[] = "Native new error! Source File: %s, Line Num: %d";
constexpr const char kMallocFailedFormat[] = "Native malloc error! Source File: %s, Line Num: %d";
constexpr const char kCallocFailedFormat[] = "Native calloc error!, Source File: %s, Line Num: %d";
constexpr const char kMmapFailedFormat[] = "Native mmap error!, Source File: %s, Line Num:%d";
// A refused size of 0. Arguments: the size (the element size for calloc).
constexpr const char kMallocSizeFormat[] = "malloc size:%lu is error!";
constexpr const char kCallocSizeFormat[] = "calloc size:%lu is error!";
constexpr const char kReallocSizeFormat[] = "realloc size:%lu is error!";

// ---- traced fills and copies (ALGONativeGallocCopy.cpp) ---------------------

// Refused copy arguments. Arguments: file, line, destination, source, size.
constexpr const char kCopyArgumentsFormat[] =
    "Native memcpy error! Source File: %s, Line Num: %d dst: %p src:%p size:%lu";
// A failed range or overlap check. Arguments: file, line, destination, source, size.
constexpr const char kCopyOutOfMemoryFormat[] =
    "Native out of memory! Source File: %s, Line Num: %d dst: %p src:%p size:%lu";
// A copy clipped to the buffers. Arguments: file, line, destination size,
// source size, size.
constexpr const char kCopyClippedFormat[] =
    "Native memcpy error! Source File: %s, Line Num: %d dstSize: %lu srcSize: %lu size:%lu";
// Refused fill arguments. Arguments: file, line, address, size.
constexpr const char kFillArgumentsFormat[] =
    "Native memset error! Source File: %s, Line Num: %d addr %p size %lu";
// A fill outside its block. Arguments: file, line, address, size.
constexpr const char kFillOutOfMemoryFormat[] =
    "Native out of memory! Source File: %s, Line Num: %d addr:%p size:%lu";
// An element offset beyond its buffer. Arguments: file, line, destination
// size, source size, destination offset and element size, source offset and
// element size.
constexpr const char kOffsetCopyOutsideFormat[] =
    "Native memcpy error offset out of buffer! Source File: %s, Line Num: %d "
    "dstSize: %lu srcSize: %lu dstOffset: %lu dstElementSize: %lu srcOffset: %lu "
    "srcElementSize: %lu";
// An offset copy clipped to the buffers. The missing blank in "size:%lu
// dstOffset" (sic): kept as log readers match on it. Arguments: file, line,
// destination size, source size, size, destination offset and element size,
// source offset and element size, bytes copied.
constexpr const char kOffsetCopyClippedFormat[] =
    "Native memcpy error add copy min size! Source File: %s, Line Num: %d dstSize: %lu "
    "srcSize: %lu size:%ludstOffset: %lu dstElementSize: %lu srcOffset: %lu "
    "srcElementSize: %lu changeSize: %lu";

// ---- host-map mirroring (MPXAlgoMemTrace.cpp) -------------------------------

constexpr const char kHostMapsNullLine[] = "MPXMemInfo is nullptr";
// The six handed-over pointers: an error line when one is null, an
// information line when all are set. Arguments: the six pointers in order.
constexpr const char kHostMapsFormat[] =
    "input sMPXNativeMemLock:%p, sMPXNativeUsingSize:%p, sMPXMapLock:%p, "
    "sMPXHardBuffLock:%p,sMPXMemMap:%p, sMPXRefNum:%p";
// "had insert" (sic): kept as log readers match on it. Arguments: address,
// file, line.
constexpr const char kHostMapRepeatFormat[] =
    "addr: [%p] had insert into mpx map, ignore it!, Source File: %s, Line Num:%d";
constexpr const char kHostMapMissingFormat[] =
    "addr: [%p] not in mpx map!, Source File: %s, Line Num:%d";
// Arguments: address.
constexpr const char kHostBufferRepeatFormat[] = "addr: [%p] had insert into mpx map,refs add 1";
// Arguments: address, file, line.
constexpr const char kHostBufferReleaseFormat[] =
    "Hardware buff release :%p error! Source File: %s, Line Num: %d";

}  // namespace tesk
