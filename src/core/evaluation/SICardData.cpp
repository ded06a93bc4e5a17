/*
 * Creates an empty card: an SI-Card 5 for type 1, otherwise an SI-Card 6.
 */
#include "core/evaluation/SICardData.h"

std::unique_ptr<TSICardData> CreateCardData(int aCardType)
{
    if (aCardType == 1)
        return std::make_unique<TSICard5Data>();
    return std::make_unique<TSICard6Data>();
}
