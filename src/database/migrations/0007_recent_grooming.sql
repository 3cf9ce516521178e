-- Generation 7 (recent_grooming): the completed grooming records by when they
-- were groomed, newest first. The screens' working set lists the newest ones
-- of the last 400 days; without this index every record of that window (tens
-- of thousands on a busy shop) is read from the table only to see whether it
-- is completed, before the newest 2,000 can be picked.

CREATE INDEX idx_grooming_records_completed_recent ON grooming_records(groomed_at DESC) WHERE completed_at IS NOT NULL;
