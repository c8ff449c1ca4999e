#pragma once

// Whether an update is installed: the "Updates" folder (created when
// missing) holds at least one ".txt" file, subfolders not searched.
bool _get_VELQ_Is_an_Update ();
