-- Generation 2 (shop_workflows): the appointment book, check-in, grooming records,
-- attachments, checkout, notes, messaging, the records of backups, imports and
-- exports, and the audit log.

CREATE TABLE recurring_appointments (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    preferred_groomer_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    frequency_unit TEXT NOT NULL DEFAULT 'weeks' CHECK (frequency_unit IN ('days', 'weeks')),
    interval_count INTEGER NOT NULL CHECK (interval_count BETWEEN 1 AND 365),
    occurrence_limit INTEGER CHECK (occurrence_limit IS NULL OR occurrence_limit BETWEEN 1 AND 520),
    first_local_date TEXT NOT NULL,
    local_start_time TEXT NOT NULL CHECK (length(local_start_time) = 5),
    timezone TEXT NOT NULL CHECK (length(trim(timezone)) > 0),
    duration_minutes INTEGER NOT NULL CHECK (duration_minutes BETWEEN 1 AND 1440),
    ends_on_local_date TEXT,
    series_status TEXT NOT NULL DEFAULT 'active' CHECK (series_status IN ('active', 'paused', 'completed', 'cancelled')),
    default_notes TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (ends_on_local_date IS NULL OR ends_on_local_date >= first_local_date)
) STRICT;

CREATE INDEX idx_recurring_pet_status ON recurring_appointments(pet_id, series_status);
CREATE INDEX idx_recurring_groomer_status ON recurring_appointments(preferred_groomer_id, series_status) WHERE preferred_groomer_id IS NOT NULL;

CREATE TABLE recurring_appointment_services (
    recurring_appointment_id INTEGER NOT NULL REFERENCES recurring_appointments(id) ON DELETE CASCADE,
    service_id INTEGER NOT NULL REFERENCES services(id) ON DELETE RESTRICT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    price_override_minor INTEGER CHECK (price_override_minor IS NULL OR price_override_minor >= 0),
    duration_override_minutes INTEGER CHECK (duration_override_minutes IS NULL OR duration_override_minutes BETWEEN 1 AND 1440),
    notes TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (recurring_appointment_id, service_id)
) STRICT, WITHOUT ROWID;

CREATE INDEX idx_recurring_services_service ON recurring_appointment_services(service_id);

CREATE TABLE appointments (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    confirmation_code TEXT UNIQUE,
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    recurring_appointment_id INTEGER REFERENCES recurring_appointments(id) ON DELETE RESTRICT,
    occurrence_index INTEGER CHECK (occurrence_index IS NULL OR occurrence_index > 0),
    scheduled_date_local TEXT NOT NULL,
    starts_at INTEGER NOT NULL CHECK (starts_at >= 0),
    ends_at INTEGER NOT NULL CHECK (ends_at > starts_at),
    timezone TEXT NOT NULL CHECK (length(trim(timezone)) > 0),
    status TEXT NOT NULL DEFAULT 'scheduled' CHECK (status IN ('scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress', 'ready_for_pickup', 'completed', 'cancelled', 'no_show')),
    appointment_kind TEXT NOT NULL DEFAULT 'scheduled' CHECK (appointment_kind IN ('scheduled', 'walk_in')),
    booking_source TEXT NOT NULL DEFAULT 'staff' CHECK (booking_source IN ('staff', 'import', 'waitlist', 'rebook', 'recurring', 'online_request')),
    requested_services_summary TEXT NOT NULL DEFAULT '',
    owner_request TEXT NOT NULL DEFAULT '',
    grooming_instructions TEXT NOT NULL DEFAULT '',
    internal_notes TEXT NOT NULL DEFAULT '',
    expected_price_minor INTEGER NOT NULL DEFAULT 0 CHECK (expected_price_minor >= 0),
    expected_pickup_at INTEGER,
    arrived_at INTEGER,
    checked_in_at INTEGER,
    groom_started_at INTEGER,
    groom_completed_at INTEGER,
    ready_for_pickup_at INTEGER,
    completed_at INTEGER,
    cancelled_at INTEGER,
    cancellation_reason TEXT NOT NULL DEFAULT '',
    no_show_at INTEGER,
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    updated_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((recurring_appointment_id IS NULL) = (occurrence_index IS NULL)),
    CHECK ((status = 'cancelled' AND cancelled_at IS NOT NULL) OR status <> 'cancelled'),
    CHECK ((status = 'no_show' AND no_show_at IS NOT NULL) OR status <> 'no_show'),
    CHECK ((status = 'completed' AND completed_at IS NOT NULL) OR status <> 'completed')
) STRICT;

CREATE UNIQUE INDEX idx_appointments_recurring_occurrence ON appointments(recurring_appointment_id, occurrence_index) WHERE recurring_appointment_id IS NOT NULL;
CREATE INDEX idx_appointments_schedule_day ON appointments(scheduled_date_local, starts_at, groomer_id);
CREATE INDEX idx_appointments_groomer_time ON appointments(groomer_id, starts_at, ends_at);
CREATE INDEX idx_appointments_status_time ON appointments(status, starts_at);
CREATE INDEX idx_appointments_pet_history ON appointments(pet_id, starts_at DESC);
CREATE INDEX idx_appointments_client_history ON appointments(client_id, starts_at DESC);
CREATE INDEX idx_appointments_upcoming_live ON appointments(starts_at, groomer_id, status) WHERE status IN ('scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress', 'ready_for_pickup');
CREATE INDEX idx_appointments_pickup_queue ON appointments(ready_for_pickup_at, groomer_id) WHERE status = 'ready_for_pickup';

CREATE TABLE appointment_services (
    id INTEGER PRIMARY KEY,
    appointment_id INTEGER NOT NULL REFERENCES appointments(id) ON DELETE CASCADE,
    service_id INTEGER REFERENCES services(id) ON DELETE RESTRICT,
    service_name_snapshot TEXT NOT NULL CHECK (length(trim(service_name_snapshot)) > 0),
    category_name_snapshot TEXT NOT NULL DEFAULT '',
    quantity INTEGER NOT NULL DEFAULT 1 CHECK (quantity BETWEEN 1 AND 100),
    duration_minutes INTEGER NOT NULL CHECK (duration_minutes BETWEEN 1 AND 1440),
    original_unit_price_minor INTEGER NOT NULL CHECK (original_unit_price_minor >= 0),
    adjusted_unit_price_minor INTEGER NOT NULL CHECK (adjusted_unit_price_minor >= 0),
    adjustment_reason TEXT NOT NULL DEFAULT '',
    taxable_snapshot INTEGER NOT NULL CHECK (taxable_snapshot IN (0, 1)),
    tax_rate_basis_points_snapshot INTEGER NOT NULL DEFAULT 0 CHECK (tax_rate_basis_points_snapshot BETWEEN 0 AND 10000),
    assigned_groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_appointment_services_appointment ON appointment_services(appointment_id, sort_order);
CREATE INDEX idx_appointment_services_service ON appointment_services(service_id, appointment_id) WHERE service_id IS NOT NULL;
CREATE INDEX idx_appointment_services_groomer ON appointment_services(assigned_groomer_id, appointment_id) WHERE assigned_groomer_id IS NOT NULL;

CREATE TABLE appointment_status_history (
    id INTEGER PRIMARY KEY,
    appointment_id INTEGER NOT NULL REFERENCES appointments(id) ON DELETE RESTRICT,
    previous_status TEXT CHECK (previous_status IS NULL OR previous_status IN ('scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress', 'ready_for_pickup', 'completed', 'cancelled', 'no_show')),
    new_status TEXT NOT NULL CHECK (new_status IN ('scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress', 'ready_for_pickup', 'completed', 'cancelled', 'no_show')),
    changed_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    reason TEXT NOT NULL DEFAULT '',
    changed_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (previous_status IS NULL OR previous_status <> new_status)
) STRICT;

CREATE INDEX idx_appointment_status_history_appointment ON appointment_status_history(appointment_id, changed_at DESC);

CREATE TABLE schedule_blocks (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    staff_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    block_type TEXT NOT NULL CHECK (block_type IN ('blocked', 'break', 'vacation', 'sick', 'override', 'shop_closure')),
    title TEXT NOT NULL CHECK (length(trim(title)) > 0),
    starts_at INTEGER NOT NULL CHECK (starts_at >= 0),
    ends_at INTEGER NOT NULL CHECK (ends_at > starts_at),
    timezone TEXT NOT NULL CHECK (length(trim(timezone)) > 0),
    notes TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((block_type = 'shop_closure' AND staff_id IS NULL) OR block_type <> 'shop_closure')
) STRICT;

CREATE INDEX idx_schedule_blocks_staff_time ON schedule_blocks(staff_id, starts_at, ends_at);
CREATE INDEX idx_schedule_blocks_shop_time ON schedule_blocks(starts_at, ends_at) WHERE staff_id IS NULL;

CREATE TABLE waitlist_entries (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    preferred_groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    preferred_start_time_local TEXT CHECK (preferred_start_time_local IS NULL OR length(preferred_start_time_local) = 5),
    preferred_end_time_local TEXT CHECK (preferred_end_time_local IS NULL OR length(preferred_end_time_local) = 5),
    desired_date_from TEXT,
    desired_date_until TEXT,
    priority INTEGER NOT NULL DEFAULT 0 CHECK (priority BETWEEN -100 AND 100),
    status TEXT NOT NULL DEFAULT 'waiting' CHECK (status IN ('waiting', 'contacted', 'booked', 'expired', 'cancelled')),
    notes TEXT NOT NULL DEFAULT '',
    contacted_at INTEGER,
    booked_appointment_id INTEGER REFERENCES appointments(id) ON DELETE RESTRICT,
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (desired_date_until IS NULL OR desired_date_from IS NULL OR desired_date_until >= desired_date_from),
    CHECK (preferred_end_time_local IS NULL OR preferred_start_time_local IS NULL OR preferred_end_time_local > preferred_start_time_local),
    CHECK ((status = 'booked' AND booked_appointment_id IS NOT NULL) OR status <> 'booked')
) STRICT;

CREATE INDEX idx_waitlist_matching ON waitlist_entries(status, desired_date_from, desired_date_until, priority DESC, created_at);
CREATE INDEX idx_waitlist_pet ON waitlist_entries(pet_id, status);
CREATE INDEX idx_waitlist_groomer ON waitlist_entries(preferred_groomer_id, status) WHERE preferred_groomer_id IS NOT NULL;

CREATE TABLE waitlist_services (
    waitlist_entry_id INTEGER NOT NULL REFERENCES waitlist_entries(id) ON DELETE CASCADE,
    service_id INTEGER NOT NULL REFERENCES services(id) ON DELETE RESTRICT,
    PRIMARY KEY (waitlist_entry_id, service_id)
) STRICT, WITHOUT ROWID;

CREATE INDEX idx_waitlist_services_service ON waitlist_services(service_id);

CREATE TABLE waitlist_preferred_weekdays (
    waitlist_entry_id INTEGER NOT NULL REFERENCES waitlist_entries(id) ON DELETE CASCADE,
    weekday INTEGER NOT NULL CHECK (weekday BETWEEN 0 AND 6),
    PRIMARY KEY (waitlist_entry_id, weekday)
) STRICT, WITHOUT ROWID;

CREATE TABLE appointment_check_ins (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    appointment_id INTEGER NOT NULL UNIQUE REFERENCES appointments(id) ON DELETE RESTRICT,
    checked_in_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    requested_changes TEXT NOT NULL DEFAULT '',
    current_coat_condition TEXT NOT NULL DEFAULT '',
    matting_level TEXT NOT NULL DEFAULT 'none' CHECK (matting_level IN ('none', 'light', 'moderate', 'severe')),
    skin_observations TEXT NOT NULL DEFAULT '',
    behavior_at_check_in TEXT NOT NULL DEFAULT '',
    updated_instructions TEXT NOT NULL DEFAULT '',
    updated_contact_phone TEXT NOT NULL DEFAULT '',
    expected_pickup_at INTEGER,
    expected_pickup_contact TEXT NOT NULL DEFAULT '',
    staff_notes TEXT NOT NULL DEFAULT '',
    acknowledged_warnings INTEGER NOT NULL DEFAULT 0 CHECK (acknowledged_warnings IN (0, 1)),
    checked_in_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_check_ins_staff_time ON appointment_check_ins(checked_in_by_staff_id, checked_in_at DESC);

CREATE TABLE products (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(trim(name)) > 0),
    product_type TEXT NOT NULL DEFAULT 'other' CHECK (product_type IN ('shampoo', 'conditioner', 'treatment', 'finishing', 'other')),
    description TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE TABLE grooming_records (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    appointment_id INTEGER NOT NULL UNIQUE REFERENCES appointments(id) ON DELETE RESTRICT,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    groomed_at INTEGER NOT NULL CHECK (groomed_at >= 0),
    completed_at INTEGER CHECK (completed_at IS NULL OR completed_at >= groomed_at),
    total_price_minor INTEGER NOT NULL DEFAULT 0 CHECK (total_price_minor >= 0),
    haircut_style TEXT NOT NULL DEFAULT '',
    blade_information TEXT NOT NULL DEFAULT '',
    guard_information TEXT NOT NULL DEFAULT '',
    products_summary TEXT NOT NULL DEFAULT '',
    shampoo TEXT NOT NULL DEFAULT '',
    coat_condition TEXT NOT NULL DEFAULT '',
    behavior TEXT NOT NULL DEFAULT '',
    owner_request TEXT NOT NULL DEFAULT '',
    grooming_notes TEXT NOT NULL DEFAULT '',
    internal_notes TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    updated_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_grooming_records_pet_history ON grooming_records(pet_id, groomed_at DESC);
CREATE INDEX idx_grooming_records_groomer_production ON grooming_records(groomer_id, groomed_at DESC);

CREATE TABLE grooming_record_services (
    id INTEGER PRIMARY KEY,
    grooming_record_id INTEGER NOT NULL REFERENCES grooming_records(id) ON DELETE CASCADE,
    appointment_service_id INTEGER REFERENCES appointment_services(id) ON DELETE RESTRICT,
    service_id INTEGER REFERENCES services(id) ON DELETE RESTRICT,
    service_name_snapshot TEXT NOT NULL CHECK (length(trim(service_name_snapshot)) > 0),
    price_minor INTEGER NOT NULL CHECK (price_minor >= 0),
    notes TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE INDEX idx_grooming_record_services_record ON grooming_record_services(grooming_record_id);
CREATE INDEX idx_grooming_record_services_service ON grooming_record_services(service_id, grooming_record_id) WHERE service_id IS NOT NULL;

CREATE TABLE grooming_record_products (
    grooming_record_id INTEGER NOT NULL REFERENCES grooming_records(id) ON DELETE CASCADE,
    product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE RESTRICT,
    notes TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (grooming_record_id, product_id)
) STRICT, WITHOUT ROWID;

CREATE INDEX idx_grooming_record_products_product ON grooming_record_products(product_id);

CREATE TABLE attachments (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    relative_path TEXT NOT NULL UNIQUE CHECK (length(trim(relative_path)) > 0 AND substr(relative_path, 1, 1) <> '/' AND instr(relative_path, ':') = 0 AND instr('/' || replace(relative_path, char(92), '/') || '/', '/../') = 0),
    original_filename TEXT NOT NULL CHECK (length(trim(original_filename)) > 0),
    media_type TEXT NOT NULL DEFAULT 'application/octet-stream' CHECK (length(trim(media_type)) > 0),
    byte_size INTEGER NOT NULL CHECK (byte_size >= 0),
    sha256 TEXT NOT NULL CHECK (length(sha256) = 64 AND sha256 NOT GLOB '*[^0-9a-f]*'),
    width_pixels INTEGER CHECK (width_pixels IS NULL OR width_pixels > 0),
    height_pixels INTEGER CHECK (height_pixels IS NULL OR height_pixels > 0),
    captured_at INTEGER,
    uploaded_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_attachments_sha256 ON attachments(sha256);
CREATE INDEX idx_attachments_created_at ON attachments(created_at DESC);

CREATE TABLE client_attachments (
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    attachment_role TEXT NOT NULL DEFAULT 'document' CHECK (attachment_role IN ('photo', 'document', 'other')),
    caption TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (client_id, attachment_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE pet_attachments (
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    attachment_role TEXT NOT NULL CHECK (attachment_role IN ('profile_photo', 'vaccination_document', 'medical_document', 'document', 'other')),
    is_primary INTEGER NOT NULL DEFAULT 0 CHECK (is_primary IN (0, 1)),
    caption TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (pet_id, attachment_id),
    CHECK (is_primary = 0 OR attachment_role = 'profile_photo')
) STRICT, WITHOUT ROWID;

CREATE UNIQUE INDEX idx_pet_attachments_one_primary ON pet_attachments(pet_id) WHERE is_primary = 1;
CREATE INDEX idx_pet_attachments_order ON pet_attachments(pet_id, attachment_role, sort_order);

CREATE TABLE vaccination_attachments (
    vaccination_id INTEGER NOT NULL REFERENCES pet_vaccinations(id) ON DELETE CASCADE,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    PRIMARY KEY (vaccination_id, attachment_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE appointment_attachments (
    appointment_id INTEGER NOT NULL REFERENCES appointments(id) ON DELETE RESTRICT,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    attachment_role TEXT NOT NULL DEFAULT 'document' CHECK (attachment_role IN ('reference_photo', 'document', 'other')),
    caption TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (appointment_id, attachment_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE check_in_attachments (
    check_in_id INTEGER NOT NULL REFERENCES appointment_check_ins(id) ON DELETE RESTRICT,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    attachment_role TEXT NOT NULL DEFAULT 'before_photo' CHECK (attachment_role IN ('before_photo', 'document', 'other')),
    caption TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (check_in_id, attachment_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE grooming_record_attachments (
    grooming_record_id INTEGER NOT NULL REFERENCES grooming_records(id) ON DELETE RESTRICT,
    attachment_id INTEGER NOT NULL UNIQUE REFERENCES attachments(id) ON DELETE CASCADE,
    attachment_role TEXT NOT NULL CHECK (attachment_role IN ('before_photo', 'after_photo', 'document', 'other')),
    caption TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (grooming_record_id, attachment_id)
) STRICT, WITHOUT ROWID;

CREATE INDEX idx_grooming_attachments_order ON grooming_record_attachments(grooming_record_id, attachment_role, sort_order);

CREATE TABLE transactions (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    receipt_number TEXT UNIQUE,
    appointment_id INTEGER REFERENCES appointments(id) ON DELETE RESTRICT,
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'completed', 'voided', 'refunded')),
    currency_code TEXT NOT NULL DEFAULT 'USD' CHECK (length(currency_code) = 3),
    subtotal_minor INTEGER NOT NULL DEFAULT 0 CHECK (subtotal_minor >= 0),
    discount_minor INTEGER NOT NULL DEFAULT 0 CHECK (discount_minor >= 0),
    adjustment_minor INTEGER NOT NULL DEFAULT 0,
    tax_minor INTEGER NOT NULL DEFAULT 0 CHECK (tax_minor >= 0),
    tip_minor INTEGER NOT NULL DEFAULT 0 CHECK (tip_minor >= 0),
    total_minor INTEGER NOT NULL DEFAULT 0 CHECK (total_minor >= 0),
    amount_paid_minor INTEGER NOT NULL DEFAULT 0 CHECK (amount_paid_minor >= 0),
    balance_due_minor INTEGER NOT NULL DEFAULT 0 CHECK (balance_due_minor >= 0),
    notes TEXT NOT NULL DEFAULT '',
    completed_at INTEGER,
    voided_at INTEGER,
    void_reason TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    updated_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((status = 'completed' AND completed_at IS NOT NULL) OR status <> 'completed'),
    CHECK ((status = 'voided' AND voided_at IS NOT NULL AND length(trim(void_reason)) > 0) OR status <> 'voided')
) STRICT;

CREATE UNIQUE INDEX idx_transactions_one_live_per_appointment ON transactions(appointment_id) WHERE appointment_id IS NOT NULL AND status <> 'voided';
CREATE INDEX idx_transactions_client_history ON transactions(client_id, completed_at DESC);
CREATE INDEX idx_transactions_status_completed ON transactions(status, completed_at DESC);
CREATE INDEX idx_transactions_completed_reporting ON transactions(completed_at, total_minor) WHERE status = 'completed';

CREATE TABLE transaction_items (
    id INTEGER PRIMARY KEY,
    transaction_id INTEGER NOT NULL REFERENCES transactions(id) ON DELETE RESTRICT,
    appointment_service_id INTEGER REFERENCES appointment_services(id) ON DELETE RESTRICT,
    service_id INTEGER REFERENCES services(id) ON DELETE RESTRICT,
    item_type TEXT NOT NULL CHECK (item_type IN ('service', 'miscellaneous', 'adjustment')),
    description TEXT NOT NULL CHECK (length(trim(description)) > 0),
    quantity_milli INTEGER NOT NULL DEFAULT 1000 CHECK (quantity_milli > 0),
    original_unit_price_minor INTEGER NOT NULL,
    adjusted_unit_price_minor INTEGER NOT NULL,
    adjustment_reason TEXT NOT NULL DEFAULT '',
    discount_minor INTEGER NOT NULL DEFAULT 0 CHECK (discount_minor >= 0),
    taxable INTEGER NOT NULL DEFAULT 0 CHECK (taxable IN (0, 1)),
    tax_rate_basis_points INTEGER NOT NULL DEFAULT 0 CHECK (tax_rate_basis_points BETWEEN 0 AND 10000),
    tax_minor INTEGER NOT NULL DEFAULT 0 CHECK (tax_minor >= 0),
    line_total_minor INTEGER NOT NULL,
    assigned_groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_transaction_items_transaction ON transaction_items(transaction_id, sort_order);
CREATE INDEX idx_transaction_items_service_reporting ON transaction_items(service_id, transaction_id) WHERE service_id IS NOT NULL;
CREATE INDEX idx_transaction_items_groomer_reporting ON transaction_items(assigned_groomer_id, transaction_id) WHERE assigned_groomer_id IS NOT NULL;

CREATE TABLE transaction_discounts (
    id INTEGER PRIMARY KEY,
    transaction_id INTEGER NOT NULL REFERENCES transactions(id) ON DELETE RESTRICT,
    coupon_id INTEGER REFERENCES coupons(id) ON DELETE RESTRICT,
    name_snapshot TEXT NOT NULL CHECK (length(trim(name_snapshot)) > 0),
    discount_type TEXT NOT NULL CHECK (discount_type IN ('fixed', 'percentage', 'manual')),
    amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
    reason TEXT NOT NULL DEFAULT '',
    approved_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_transaction_discounts_transaction ON transaction_discounts(transaction_id);
CREATE INDEX idx_transaction_discounts_coupon ON transaction_discounts(coupon_id) WHERE coupon_id IS NOT NULL;

CREATE TABLE payments (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    transaction_id INTEGER NOT NULL REFERENCES transactions(id) ON DELETE RESTRICT,
    method TEXT NOT NULL CHECK (method IN ('cash', 'credit_card', 'debit_card', 'check', 'other')),
    status TEXT NOT NULL DEFAULT 'completed' CHECK (status IN ('pending', 'completed', 'voided', 'refunded')),
    amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
    tip_amount_minor INTEGER NOT NULL DEFAULT 0 CHECK (tip_amount_minor >= 0 AND tip_amount_minor <= amount_minor),
    provider TEXT NOT NULL DEFAULT '',
    provider_reference TEXT NOT NULL DEFAULT '',
    card_brand TEXT NOT NULL DEFAULT '',
    card_last_four TEXT CHECK (card_last_four IS NULL OR (length(card_last_four) = 4 AND card_last_four NOT GLOB '*[^0-9]*')),
    check_number TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    received_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    paid_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    voided_at INTEGER,
    void_reason TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((status = 'voided' AND voided_at IS NOT NULL AND length(trim(void_reason)) > 0) OR status <> 'voided')
) STRICT;

CREATE INDEX idx_payments_transaction ON payments(transaction_id, status, paid_at);
CREATE INDEX idx_payments_method_reporting ON payments(method, paid_at) WHERE status = 'completed';

CREATE TABLE payment_tip_allocations (
    payment_id INTEGER NOT NULL REFERENCES payments(id) ON DELETE RESTRICT,
    staff_id INTEGER NOT NULL REFERENCES staff(id) ON DELETE RESTRICT,
    amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
    PRIMARY KEY (payment_id, staff_id)
) STRICT, WITHOUT ROWID;

CREATE INDEX idx_tip_allocations_staff ON payment_tip_allocations(staff_id, payment_id);

CREATE TABLE notes (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER REFERENCES clients(id) ON DELETE RESTRICT,
    pet_id INTEGER REFERENCES pets(id) ON DELETE RESTRICT,
    appointment_id INTEGER REFERENCES appointments(id) ON DELETE RESTRICT,
    author_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    note_type TEXT NOT NULL DEFAULT 'internal' CHECK (note_type IN ('internal', 'warning', 'follow_up')),
    body TEXT NOT NULL CHECK (length(trim(body)) > 0),
    is_pinned INTEGER NOT NULL DEFAULT 0 CHECK (is_pinned IN (0, 1)),
    is_important INTEGER NOT NULL DEFAULT 0 CHECK (is_important IN (0, 1)),
    follow_up_at INTEGER,
    resolved_at INTEGER,
    resolved_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((client_id IS NOT NULL) + (pet_id IS NOT NULL) + (appointment_id IS NOT NULL) = 1),
    CHECK (resolved_at IS NULL OR note_type = 'follow_up')
) STRICT;

CREATE INDEX idx_notes_client_pinned ON notes(client_id, is_pinned DESC, created_at DESC) WHERE client_id IS NOT NULL;
CREATE INDEX idx_notes_pet_pinned ON notes(pet_id, is_pinned DESC, created_at DESC) WHERE pet_id IS NOT NULL;
CREATE INDEX idx_notes_appointment_pinned ON notes(appointment_id, is_pinned DESC, created_at DESC) WHERE appointment_id IS NOT NULL;
CREATE INDEX idx_notes_unresolved_followups ON notes(follow_up_at, is_important DESC) WHERE note_type = 'follow_up' AND resolved_at IS NULL;

CREATE TABLE message_templates (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    message_type TEXT NOT NULL CHECK (message_type IN ('appointment_confirmation', 'appointment_reminder', 'ready_for_pickup', 'cancellation', 'custom')),
    channel TEXT NOT NULL CHECK (channel IN ('sms', 'email', 'test')),
    name TEXT NOT NULL CHECK (length(trim(name)) > 0),
    subject_template TEXT NOT NULL DEFAULT '',
    body_template TEXT NOT NULL CHECK (length(trim(body_template)) > 0),
    is_default INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE UNIQUE INDEX idx_message_templates_default ON message_templates(message_type, channel) WHERE is_default = 1 AND is_active = 1;

CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    pet_id INTEGER REFERENCES pets(id) ON DELETE RESTRICT,
    appointment_id INTEGER REFERENCES appointments(id) ON DELETE RESTRICT,
    template_id INTEGER REFERENCES message_templates(id) ON DELETE SET NULL,
    message_type TEXT NOT NULL CHECK (message_type IN ('appointment_confirmation', 'appointment_reminder', 'ready_for_pickup', 'cancellation', 'custom')),
    channel TEXT NOT NULL CHECK (channel IN ('sms', 'email', 'test')),
    provider TEXT NOT NULL DEFAULT 'test',
    recipient TEXT NOT NULL CHECK (length(trim(recipient)) > 0),
    subject TEXT NOT NULL DEFAULT '',
    body TEXT NOT NULL CHECK (length(trim(body)) > 0),
    status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'queued', 'sending', 'sent', 'failed', 'cancelled')),
    scheduled_at INTEGER,
    sent_at INTEGER,
    failure_code TEXT NOT NULL DEFAULT '',
    failure_message TEXT NOT NULL DEFAULT '',
    provider_message_id TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((status = 'sent' AND sent_at IS NOT NULL) OR status <> 'sent'),
    CHECK ((status = 'failed' AND length(trim(failure_message)) > 0) OR status <> 'failed')
) STRICT;

CREATE INDEX idx_messages_queue ON messages(status, scheduled_at, created_at) WHERE status IN ('queued', 'sending');
CREATE INDEX idx_messages_client_history ON messages(client_id, created_at DESC);
CREATE INDEX idx_messages_appointment ON messages(appointment_id, created_at DESC) WHERE appointment_id IS NOT NULL;

CREATE TABLE integration_credentials (
    id INTEGER PRIMARY KEY,
    provider TEXT NOT NULL UNIQUE CHECK (length(trim(provider)) > 0),
    display_name TEXT NOT NULL CHECK (length(trim(display_name)) > 0),
    secret_reference TEXT NOT NULL DEFAULT '',
    configuration_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(configuration_json)),
    is_enabled INTEGER NOT NULL DEFAULT 0 CHECK (is_enabled IN (0, 1)),
    last_verified_at INTEGER,
    updated_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (is_enabled = 0 OR length(trim(secret_reference)) > 0)
) STRICT;

CREATE TABLE backup_history (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    backup_type TEXT NOT NULL CHECK (backup_type IN ('manual', 'automatic', 'pre_import', 'pre_migration', 'pre_restore')),
    status TEXT NOT NULL CHECK (status IN ('creating', 'completed', 'failed', 'deleted')),
    archive_relative_path TEXT NOT NULL DEFAULT '',
    archive_size_bytes INTEGER CHECK (archive_size_bytes IS NULL OR archive_size_bytes >= 0),
    sha256 TEXT CHECK (sha256 IS NULL OR (length(sha256) = 64 AND sha256 NOT GLOB '*[^0-9a-f]*')),
    schema_version INTEGER NOT NULL CHECK (schema_version >= 0),
    includes_files INTEGER NOT NULL DEFAULT 1 CHECK (includes_files IN (0, 1)),
    failure_message TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    started_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    completed_at INTEGER,
    CHECK ((status = 'completed' AND completed_at IS NOT NULL AND length(archive_relative_path) > 0 AND sha256 IS NOT NULL) OR status <> 'completed'),
    CHECK ((status = 'failed' AND length(trim(failure_message)) > 0) OR status <> 'failed')
) STRICT;

CREATE INDEX idx_backup_history_recent ON backup_history(status, completed_at DESC);

CREATE TABLE import_runs (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    import_type TEXT NOT NULL CHECK (import_type IN ('clients', 'pets', 'services', 'staff', 'appointments', 'appointment_history', 'grooming_history', 'multi_entity')),
    source_filename TEXT NOT NULL CHECK (length(trim(source_filename)) > 0),
    source_sha256 TEXT NOT NULL CHECK (length(source_sha256) = 64 AND source_sha256 NOT GLOB '*[^0-9a-f]*'),
    status TEXT NOT NULL CHECK (status IN ('previewing', 'validated', 'importing', 'completed', 'failed', 'cancelled')),
    mapping_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(mapping_json)),
    options_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(options_json)),
    source_row_count INTEGER NOT NULL DEFAULT 0 CHECK (source_row_count >= 0),
    imported_row_count INTEGER NOT NULL DEFAULT 0 CHECK (imported_row_count >= 0),
    skipped_row_count INTEGER NOT NULL DEFAULT 0 CHECK (skipped_row_count >= 0),
    warning_count INTEGER NOT NULL DEFAULT 0 CHECK (warning_count >= 0),
    error_count INTEGER NOT NULL DEFAULT 0 CHECK (error_count >= 0),
    backup_id INTEGER REFERENCES backup_history(id) ON DELETE RESTRICT,
    report_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(report_json)),
    failure_message TEXT NOT NULL DEFAULT '',
    performed_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    started_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    completed_at INTEGER,
    CHECK ((status = 'completed' AND completed_at IS NOT NULL AND backup_id IS NOT NULL) OR status <> 'completed'),
    CHECK ((status = 'failed' AND length(trim(failure_message)) > 0) OR status <> 'failed')
) STRICT;

CREATE INDEX idx_import_runs_recent ON import_runs(started_at DESC);
CREATE INDEX idx_import_runs_status ON import_runs(status, started_at DESC);

CREATE TABLE import_column_mappings (
    id INTEGER PRIMARY KEY,
    import_run_id INTEGER NOT NULL REFERENCES import_runs(id) ON DELETE CASCADE,
    source_column TEXT NOT NULL CHECK (length(trim(source_column)) > 0),
    target_field TEXT,
    confidence_basis_points INTEGER CHECK (confidence_basis_points IS NULL OR confidence_basis_points BETWEEN 0 AND 10000),
    transform_code TEXT NOT NULL DEFAULT '',
    is_confirmed INTEGER NOT NULL DEFAULT 0 CHECK (is_confirmed IN (0, 1)),
    UNIQUE (import_run_id, source_column)
) STRICT;

CREATE TABLE import_row_issues (
    id INTEGER PRIMARY KEY,
    import_run_id INTEGER NOT NULL REFERENCES import_runs(id) ON DELETE CASCADE,
    source_row_number INTEGER NOT NULL CHECK (source_row_number > 0),
    severity TEXT NOT NULL CHECK (severity IN ('warning', 'error')),
    source_column TEXT,
    target_field TEXT,
    code TEXT NOT NULL CHECK (length(trim(code)) > 0),
    message TEXT NOT NULL CHECK (length(trim(message)) > 0),
    raw_value_preview TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_import_row_issues_run_row ON import_row_issues(import_run_id, source_row_number, severity);

CREATE TABLE export_runs (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    export_type TEXT NOT NULL CHECK (export_type IN ('clients', 'pets', 'services', 'appointments', 'grooming_history', 'transactions', 'complete')),
    format TEXT NOT NULL CHECK (format IN ('csv', 'tolvane_backup')),
    relative_path TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL CHECK (status IN ('creating', 'completed', 'failed', 'deleted')),
    row_count INTEGER NOT NULL DEFAULT 0 CHECK (row_count >= 0),
    failure_message TEXT NOT NULL DEFAULT '',
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    started_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    completed_at INTEGER,
    CHECK ((status = 'completed' AND completed_at IS NOT NULL AND length(relative_path) > 0) OR status <> 'completed'),
    CHECK ((status = 'failed' AND length(trim(failure_message)) > 0) OR status <> 'failed')
) STRICT;

CREATE INDEX idx_export_runs_recent ON export_runs(started_at DESC);

CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    occurred_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    action TEXT NOT NULL CHECK (length(trim(action)) > 0),
    entity_type TEXT NOT NULL CHECK (length(trim(entity_type)) > 0),
    entity_id INTEGER,
    entity_public_id TEXT NOT NULL DEFAULT '',
    summary TEXT NOT NULL DEFAULT '',
    before_json TEXT CHECK (before_json IS NULL OR json_valid(before_json)),
    after_json TEXT CHECK (after_json IS NULL OR json_valid(after_json)),
    metadata_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(metadata_json))
) STRICT;

CREATE INDEX idx_audit_log_entity ON audit_log(entity_type, entity_id, occurred_at DESC);
CREATE INDEX idx_audit_log_recent ON audit_log(occurred_at DESC);
CREATE INDEX idx_audit_log_staff ON audit_log(staff_id, occurred_at DESC) WHERE staff_id IS NOT NULL;

CREATE TRIGGER appointments_status_audit_insert AFTER INSERT ON appointments BEGIN
    INSERT INTO appointment_status_history (appointment_id, previous_status, new_status, changed_by_staff_id, reason, changed_at) VALUES (NEW.id, NULL, NEW.status, NEW.created_by_staff_id, 'Appointment created', NEW.created_at);
END;

CREATE TRIGGER appointments_status_audit_update AFTER UPDATE OF status ON appointments WHEN OLD.status <> NEW.status BEGIN
    INSERT INTO appointment_status_history (appointment_id, previous_status, new_status, changed_by_staff_id, reason, changed_at) VALUES (NEW.id, OLD.status, NEW.status, NEW.updated_by_staff_id, '', NEW.updated_at);
END;
