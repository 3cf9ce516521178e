-- Generation 13 (report_completions): the appointments by status and the time
-- they were completed, with their groomer. The business report's production
-- per groomer reads the appointments completed in its window straight from
-- this index, where it went through every completed sale of the shop's history
-- to find them, so a year's report grew with all the years before it.

CREATE INDEX idx_appointments_completed_reporting ON appointments(status, completed_at, groomer_id);
