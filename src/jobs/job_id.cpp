/*
 * Makes new job ids from random UUIDs, written without their braces.
 */
#include "job_id.h"

#include <QUuid>

JobId JobId::create()
{
    return JobId(QUuid::createUuid().toString(QUuid::WithoutBraces));
}
