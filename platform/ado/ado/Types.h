#pragma once
#include <cstdint>

// Constants of the data layer, with the names and values the console's code
// has always used for them.
namespace ado {

enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
};

enum ParameterDirectionEnum {
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

enum CommandTypeEnum {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
};

// Options of Execute and Open; may be or-ed with a CommandTypeEnum value.
enum ExecuteOptionEnum {
    adOptionUnspecified = -1,
    adAsyncExecute = 0x10,
    adExecuteNoRecords = 0x80,
};

enum ObjectStateEnum {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};
enum LockTypeEnum {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

// Recordset::absolutePosition() off the records.
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// Error numbers the layer raises (as qb::RuntimeError::number()).
namespace err {
// Provider errors: the connection's error list holds them too.
constexpr int32_t Fail = -2147467259;               // 80004005: connection failed or lost
constexpr int32_t ErrorsInCommand = -2147217900;    // 80040E14: the server refused the statement
constexpr int32_t Timeout = -2147217871;            // 80040E31: command timeout expired
constexpr int32_t IntegrityViolation = -2147217873; // 80040E2F: key or constraint violated
constexpr int32_t CantConvertValue = -2147217913;   // 80040E07: a value of the wrong type
constexpr int32_t DataOverflow = -2147217833;       // 80040E57: a value too long or too large
constexpr int32_t AuthFailed = -2147217843;         // 80040E4D: login refused
constexpr int32_t BadInitString = -2147217805;      // 80040E73: malformed connection string
constexpr int32_t ParamNotOptional = -2147217904;   // 80040E10: a marker without a value
// The layer's own errors: the error list is left alone.
constexpr int32_t NoCurrentRecord = -2146825267;   // 3021: BOF or EOF
constexpr int32_t InvalidArgument = -2146825287;   // 3001: bad argument (a filter, a sort)
constexpr int32_t ItemNotFound = -2146825023;      // 3265: no such field or parameter
constexpr int32_t WrongType = -2146824867;         // 3421: a value of the wrong type
constexpr int32_t ObjectClosed = -2146824584;      // 3704: object closed
constexpr int32_t ObjectOpen = -2146824583;        // 3705: object already open
constexpr int32_t ProviderNotFound = -2146824582;  // 3706: provider not supported
constexpr int32_t InvalidConnection = -2146824579; // 3709: no usable connection
constexpr int32_t StillExecuting = -2146824577;    // 3711: busy with an asynchronous command
// Conversions of field values (the run time's numbers).
constexpr int32_t Overflow = 6;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t InvalidUseOfNull = 94;
} // namespace err

} // namespace ado
