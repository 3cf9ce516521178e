-- Generation 15 (report_sales): the business report reads its window's
-- completed sales once, with their service lines, and sums the figures per
-- service, per appointment and per client from that one pass. The index of
-- completed sales by completion time now also holds each sale's appointment,
-- so that pass, like the revenue totals, reads index pages in the window's
-- order and never fetches a sale from its table.

DROP INDEX idx_transactions_completed_figures;

CREATE INDEX idx_transactions_completed_sales ON transactions(completed_at, status, client_id, appointment_id, subtotal_minor, discount_minor, tax_minor, tip_minor, total_minor) WHERE status = 'completed';
