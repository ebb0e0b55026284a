/* The recording of this process: its queue, once started. */
#ifndef ZYMWLAN_RECORD_SESSION_H
#define ZYMWLAN_RECORD_SESSION_H

#include "record/queue.h"

RecordQueue *RecordingQueue(void);

#endif
