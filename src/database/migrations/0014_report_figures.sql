-- Generation 14 (report_figures): the business report reads a window of
-- completed sales, the service lines of those sales, the sale of each
-- appointment completed in the window and each client's own completed sales.
-- These indexes hold every column those reads need, filter columns included,
-- so a year's report reads index pages in the window's order instead of
-- fetching each sale and line from its table: its time follows the window,
-- not the years of sales before it.

-- Completed sales by completion time with their client and amounts.
CREATE INDEX idx_transactions_completed_figures ON transactions(completed_at, status, client_id, subtotal_minor, discount_minor, tax_minor, tip_minor, total_minor) WHERE status = 'completed';

-- Each client's completed sales by completion time: whether a client bought
-- before the window, and when last.
CREATE INDEX idx_transactions_client_completed ON transactions(client_id, status, completed_at) WHERE status = 'completed';

-- The completed sale of an appointment with its tip: a groomer's production.
CREATE INDEX idx_transactions_appointment_completed ON transactions(appointment_id, status, tip_minor) WHERE status = 'completed';

-- The service lines of a sale with what the report sums and groups by.
CREATE INDEX idx_transaction_items_service_lines ON transaction_items(transaction_id, item_type, service_id, description, quantity_milli, line_total_minor) WHERE item_type = 'service';
