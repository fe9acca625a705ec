// Fixed texts of the struct-definition test-data generator's log lines. Test
// programs and log readers match on these exact bytes ("faile", "lastest" and
// "struce" (sic) included); a message with arguments is named
// by its printf format.
#pragma once

// Base name under which the class's lines are logged, whichever of its source
// files holds the call.
constexpr const char kCharacterAnalysisSourceName[] = "CharacterAnalysis.cpp";

// ---- header reader and definition table ----
// Arguments: number of header files.
constexpr const char kOutOfMaxFileNumFormat[] = "out of max file num %d";
// Arguments: number of completed definitions (the table is full).
constexpr const char kOutOfMaxStructNumFormat[] = "out of max struct num %d";
// Arguments: full path.
constexpr const char kOpenFileFailedFormat[] = "open file faile!, path:%s";
// Arguments: the line.
constexpr const char kDataBufferFormat[] = "data buffer :%s";
// Arguments: name length, numStruct.
constexpr const char kFindStructArgumentFormat[] = "structName.length %lu numStruct %d";
// Arguments: name.
constexpr const char kNotFindStructFormat[] = "not find struct %s";

// ---- table dump ----
// Arguments: numStructName, name index, name, number of lines.
constexpr const char kDumpNameFormat[] = "fileStruct.numStructName %d structName:[%d]:%s size %lu";
// Arguments: line index, line.
constexpr const char kDumpLineFormat[] = "[%d]%s";
constexpr const char kDumpEndLine[] = "xxxxxxxxxxxx end xxxxxxxxxxxxxx\n\n";

// ---- structure expansion ----
// Arguments: status name.
constexpr const char kStructElementaryUnitFailedFormat[] = "structElementaryUnit failed! ret:%s";
// Arguments: name length, numStruct.
constexpr const char kExpandArgumentFormat[] = "structName.length %lu, numStruct:%d";
// Arguments: status name.
constexpr const char kFindStructFailedFormat[] = "findStruct failed! ret:%s";
// Arguments: node address.
constexpr const char kNodeAddressFormat[] = " %p";
constexpr const char kNewNodeFailedLine[] = "new node list failed";
// Arguments: node name, node address.
constexpr const char kCurrentNodeFormat[] = "current node name:%s, node:%p";
constexpr const char kAnnotatingCodeLine[] = "is annotating code and redesign the counter";
// Arguments: the member line.
constexpr const char kPushInfoFormat[] = "push info:%s";
// Arguments: continuation address, type word of the nested member.
constexpr const char kContinuationFormat[] = " %p tempStructName %s";
// Arguments: node name (tree dump and release).
constexpr const char kNodeNameFormat[] = "%s";
// Arguments: type word of the member that nests a definition inside itself.
constexpr const char kSelfContainedStructFormat[] = "struct %s contains itself";

// ---- elementary members and random values ----
// Arguments: number of pieces.
constexpr const char kTokensSizeErrorFormat[] = "size is error, tokens:%lu";
// Arguments: number of words.
constexpr const char kTokenDataSizeErrorFormat[] = "size is error, tokenData:%lu";
// Arguments: node's structIndex, node name.
constexpr const char kElementStructFormat[] = "struct index :%d struct name:%s";
// Arguments: number of words, element.
constexpr const char kDataWordsErrorFormat[] = "error: %lu value %p";
// Arguments: type word.
constexpr const char kTypeNotFoundFormat[] = "error: %s not find";
constexpr const char kMallocErrorLine[] = "malloc error";
// Arguments: the (null) value pointer.
constexpr const char kNullValueFormat[] = "value %p";
// Arguments: enumerator line index.
constexpr const char kEnumIndexFormat[] = "enum index:%d";
// Arguments: type code.
constexpr const char kTypeCodeFormat[] = "type: %d";
// Arguments: number of words.
constexpr const char kSizeWordsErrorFormat[] = "error: %lu";
// Arguments: line index, number of body lines.
constexpr const char kEnumIndexOutOfRangeFormat[] = "current index:%d size:%d";
// Arguments: value, line index.
constexpr const char kLatestEnumValueFormat[] = "find the lastest value:%d lastestLineNum:%d";

// ---- natural layout ----
// Arguments: element index, name, offset, typeSize.
constexpr const char kElementOffsetFormat[] = "index:%d,name:%s offset:%d typeSize:%d";
// Arguments: index, element count.
constexpr const char kPreStructIndexInvalidFormat[] = "index is invalid, index:%d, size:%d";
constexpr const char kCurrentInfoNullLine[] = "currentInfo is nullptr";
// Arguments: maxElemSize (0).
constexpr const char kMaxElemValueInvalidFormat[] = "max elem value :%d is invalid!";
// Arguments: element count.
constexpr const char kDataSizeInvalidFormat[] = "data size is invalid! size:%d";
constexpr const char kBaseInfoNullLine[] = "baseInfo is nullptr";
// Arguments: maxElemSize (0).
constexpr const char kMaxElemSizeInvalidFormat[] = "maxElemSize:%d is invalid.";
// Arguments: node, structIndex.
constexpr const char kInputNodeInfoFormat[] = "input node info is :%p. structIndex is %d";
// Arguments: the ancestor's structIndex, the node's own structIndex.
constexpr const char kParentNodeFormat[] = "struceIndex:%d is the parent node struct index:%d";
constexpr const char kNodeNullLine[] = "node is nullptr";

// ---- value output ----
// Arguments: element count.
constexpr const char kDataInfoSizeErrorFormat[] = "data info size error:%d";
// Arguments: name, destination, length.
constexpr const char kElementValueInputFormat[] = "input name:%s inputPtr:%p, length:%d";
constexpr const char kInputStructNullLine[] = "input struct is nullptr";
// Arguments: destination address, offset, name.
constexpr const char kCopyElementFormat[] = "buffer:%p, offset:%d, name:%s";
// Arguments: name.
constexpr const char kNoCopyElementFormat[] = "no copy dataInfo name:%s";

// ---- element dump (UseCaseCommon.h) ----
constexpr const char kInfoNullLine[] = "info is null";
// Arguments: type code, name, value.
constexpr const char kElementIntFormat[] = "type %d, name %s:%d";
constexpr const char kElementInt64Format[] = "type %d, name %s:%ld";
constexpr const char kElementUint64Format[] = "type %d, name %s:%lu";
constexpr const char kElementRealFormat[] = "type %d, name %s:%f";
constexpr const char kElementPointerFormat[] = "type %d, name %s: %p";
// Arguments: type code, name.
constexpr const char kElementWithoutValueFormat[] = "type %d, name %s";
// Arguments: name, low 16 bits of the value.
constexpr const char kElementEnumFormat[] = "enum name %s:%d";

// ---- unions ----
// Arguments: name.
constexpr const char kFindUnionNameFailedFormat[] = "find struct name failed, name:%s";
// Arguments: structIndex, numStruct, nameIndex.
constexpr const char kUnionIndexFormat[] =
    "struct Index:%d, mFileStruct.numStruct:%d,structNameIndex:%d";
// Arguments: structIndex.
constexpr const char kNotUnionFormat[] = "input struct index:%d is not union";
// Arguments: member index, size.
constexpr const char kMaxElemIndexSizeFormat[] = "max elem index:%d, size:%d";
// Arguments: member index, type word.
constexpr const char kMaxElemIndexNameFormat[] = "max elem index:%d, name:%s";
// Arguments: status name.
constexpr const char kGetStructInfoFailedFormat[] = "get struct info failed. result:%s";
// Arguments: structIndex.
constexpr const char kUnionWithoutMemberFormat[] = "union index:%d has no usable member";
