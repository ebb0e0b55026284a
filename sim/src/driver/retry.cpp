/* The driver's retry settings: "ampdumac", "wme_tx_params" and
 * "ampdu_retry_limit_tid". */
#include "driver/driver.h"

namespace zymsim {

static const uint8_t kTidCount = 8;

/* "ampdumac": null in the scenario: the driver does not know the variable. */
uint32_t GetAmpduMac(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    const std::optional<uint32_t> &value = driver.state.adapter.ampdumac;
    if (!value)
        return ERROR_NOT_SUPPORTED;
    AppendLe32(reply, *value);
    return ERROR_SUCCESS;
}

uint32_t GetWmeTxParams(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    return GetFixedValue(driver.state.adapter.wmeTxParams, reply);
}

/* Only the whole table is accepted. */
uint32_t SetWmeTxParams(Driver &driver, const DriverRequest &request)
{
    return SetFixedValue(driver.state.adapter.wmeTxParams, request);
}

/* Parameter {TID, reserved}; the reply is {TID, retry limit}. */
uint32_t GetTidRetryLimit(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (request.dataLength < 2 || request.data[0] >= kTidCount)
        return ERROR_INVALID_PARAMETER;
    uint8_t tid = request.data[0];
    reply = {tid, driver.state.adapter.tidRetryLimits[tid]};
    return ERROR_SUCCESS;
}

/* Value {TID, retry limit}. */
uint32_t SetTidRetryLimit(Driver &driver, const DriverRequest &request)
{
    if (request.dataLength != 2 || request.data[0] >= kTidCount)
        return ERROR_INVALID_PARAMETER;
    driver.state.adapter.tidRetryLimits[request.data[0]] = request.data[1];
    return ERROR_SUCCESS;
}

}  // namespace zymsim
