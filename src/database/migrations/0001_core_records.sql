-- Generation 1 (core_records): the shop, its settings, staff and access, clients,
-- veterinarians, the service menu, pets with their health records, tax rates,
-- pricing rules and coupons, with the seed rows of the shop and of access.
--
-- "Now" in epoch milliseconds is written with julianday('now') so that it works on
-- SQLite 3.40, where unixepoch('subsec') is not available.

CREATE TABLE shop_profile (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    shop_name TEXT NOT NULL DEFAULT '' CHECK (length(shop_name) <= 200),
    tagline TEXT NOT NULL DEFAULT 'Grooming shop management made simple.' CHECK (length(tagline) <= 300),
    street_address TEXT NOT NULL DEFAULT '',
    address_line_2 TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    state_region TEXT NOT NULL DEFAULT '',
    postal_code TEXT NOT NULL DEFAULT '',
    country_code TEXT NOT NULL DEFAULT 'US' CHECK (length(country_code) = 2),
    phone TEXT NOT NULL DEFAULT '',
    normalized_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_phone NOT GLOB '*[^0-9]*'),
    email TEXT NOT NULL DEFAULT '',
    normalized_email TEXT NOT NULL DEFAULT '' CHECK (normalized_email = lower(normalized_email)),
    timezone TEXT NOT NULL DEFAULT 'America/Chicago' CHECK (length(trim(timezone)) > 0),
    currency_code TEXT NOT NULL DEFAULT 'USD' CHECK (length(currency_code) = 3),
    setup_completed_at INTEGER CHECK (setup_completed_at IS NULL OR setup_completed_at >= 0),
    demo_mode INTEGER NOT NULL DEFAULT 0 CHECK (demo_mode IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

INSERT INTO shop_profile (id) VALUES (1);

CREATE TABLE shop_business_hours (
    weekday INTEGER PRIMARY KEY CHECK (weekday BETWEEN 0 AND 6),
    is_open INTEGER NOT NULL DEFAULT 1 CHECK (is_open IN (0, 1)),
    opens_at_local TEXT CHECK (opens_at_local IS NULL OR length(opens_at_local) = 5),
    closes_at_local TEXT CHECK (closes_at_local IS NULL OR length(closes_at_local) = 5),
    CHECK ((is_open = 0 AND opens_at_local IS NULL AND closes_at_local IS NULL) OR (is_open = 1 AND opens_at_local IS NOT NULL AND closes_at_local IS NOT NULL AND opens_at_local < closes_at_local))
) STRICT;

INSERT INTO shop_business_hours (weekday, is_open, opens_at_local, closes_at_local) VALUES (0, 0, NULL, NULL), (1, 1, '08:00', '17:00'), (2, 1, '08:00', '17:00'), (3, 1, '08:00', '17:00'), (4, 1, '08:00', '17:00'), (5, 1, '08:00', '17:00'), (6, 1, '08:00', '15:00');

CREATE TABLE settings (
    key TEXT PRIMARY KEY CHECK (length(trim(key)) > 0 AND length(key) <= 160),
    setting_group TEXT NOT NULL CHECK (length(trim(setting_group)) > 0),
    value_json TEXT NOT NULL CHECK (json_valid(value_json)),
    is_sensitive INTEGER NOT NULL DEFAULT 0 CHECK (is_sensitive IN (0, 1)),
    updated_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE TABLE roles (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE CHECK (length(trim(code)) > 0),
    display_name TEXT NOT NULL UNIQUE CHECK (length(trim(display_name)) > 0),
    description TEXT NOT NULL DEFAULT '',
    is_system INTEGER NOT NULL DEFAULT 0 CHECK (is_system IN (0, 1)),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE TABLE permissions (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE CHECK (length(trim(code)) > 0),
    description TEXT NOT NULL DEFAULT ''
) STRICT;

CREATE TABLE role_permissions (
    role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,
    permission_id INTEGER NOT NULL REFERENCES permissions(id) ON DELETE CASCADE,
    PRIMARY KEY (role_id, permission_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE staff (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    employee_code TEXT UNIQUE,
    first_name TEXT NOT NULL CHECK (length(trim(first_name)) > 0),
    last_name TEXT NOT NULL DEFAULT '',
    preferred_name TEXT NOT NULL DEFAULT '',
    display_name TEXT NOT NULL CHECK (length(trim(display_name)) > 0),
    phone TEXT NOT NULL DEFAULT '',
    normalized_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_phone NOT GLOB '*[^0-9]*'),
    email TEXT NOT NULL DEFAULT '',
    normalized_email TEXT NOT NULL DEFAULT '' CHECK (normalized_email = lower(normalized_email)),
    color TEXT NOT NULL DEFAULT '#64748B',
    status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'inactive')),
    hire_date TEXT,
    deactivated_at INTEGER CHECK (deactivated_at IS NULL OR deactivated_at >= 0),
    deactivation_reason TEXT NOT NULL DEFAULT '',
    internal_notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((status = 'active' AND deactivated_at IS NULL) OR status = 'inactive')
) STRICT;

CREATE UNIQUE INDEX idx_staff_normalized_email_unique ON staff(normalized_email) WHERE normalized_email <> '';
CREATE INDEX idx_staff_status_display_name ON staff(status, display_name COLLATE NOCASE);
CREATE INDEX idx_staff_normalized_phone ON staff(normalized_phone) WHERE normalized_phone <> '';

CREATE TABLE staff_roles (
    staff_id INTEGER NOT NULL REFERENCES staff(id) ON DELETE CASCADE,
    role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE RESTRICT,
    assigned_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    assigned_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    PRIMARY KEY (staff_id, role_id)
) STRICT, WITHOUT ROWID;

CREATE TABLE staff_credentials (
    staff_id INTEGER PRIMARY KEY REFERENCES staff(id) ON DELETE CASCADE,
    password_hash TEXT,
    pin_hash TEXT,
    password_algorithm TEXT CHECK (password_algorithm IS NULL OR password_algorithm IN ('argon2id')),
    pin_algorithm TEXT CHECK (pin_algorithm IS NULL OR pin_algorithm IN ('argon2id')),
    password_changed_at INTEGER,
    pin_changed_at INTEGER,
    failed_attempts INTEGER NOT NULL DEFAULT 0 CHECK (failed_attempts >= 0),
    locked_until INTEGER,
    last_login_at INTEGER,
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (password_hash IS NULL OR length(password_hash) >= 40),
    CHECK (pin_hash IS NULL OR length(pin_hash) >= 40),
    CHECK ((password_hash IS NULL) = (password_algorithm IS NULL)),
    CHECK ((pin_hash IS NULL) = (pin_algorithm IS NULL))
) STRICT;

CREATE TABLE staff_availability (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    staff_id INTEGER NOT NULL REFERENCES staff(id) ON DELETE CASCADE,
    availability_type TEXT NOT NULL CHECK (availability_type IN ('working_hours', 'break', 'unavailable')),
    weekday INTEGER NOT NULL CHECK (weekday BETWEEN 0 AND 6),
    starts_at_local TEXT NOT NULL CHECK (length(starts_at_local) = 5),
    ends_at_local TEXT NOT NULL CHECK (length(ends_at_local) = 5 AND ends_at_local > starts_at_local),
    effective_from TEXT,
    effective_until TEXT,
    label TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (effective_until IS NULL OR effective_from IS NULL OR effective_until >= effective_from)
) STRICT;

CREATE INDEX idx_staff_availability_lookup ON staff_availability(staff_id, weekday, effective_from, effective_until);

CREATE TABLE clients (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    preferred_name TEXT NOT NULL DEFAULT '',
    primary_phone TEXT NOT NULL DEFAULT '',
    normalized_primary_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_primary_phone NOT GLOB '*[^0-9]*'),
    alternate_phone TEXT NOT NULL DEFAULT '',
    normalized_alternate_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_alternate_phone NOT GLOB '*[^0-9]*'),
    email TEXT NOT NULL DEFAULT '',
    normalized_email TEXT NOT NULL DEFAULT '' CHECK (normalized_email = lower(normalized_email)),
    street_address TEXT NOT NULL DEFAULT '',
    address_line_2 TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    state_region TEXT NOT NULL DEFAULT '',
    postal_code TEXT NOT NULL DEFAULT '',
    country_code TEXT NOT NULL DEFAULT 'US' CHECK (length(country_code) = 2),
    preferred_contact_method TEXT NOT NULL DEFAULT 'phone' CHECK (preferred_contact_method IN ('phone', 'text', 'email', 'none')),
    emergency_contact_name TEXT NOT NULL DEFAULT '',
    emergency_contact_phone TEXT NOT NULL DEFAULT '',
    emergency_contact_relationship TEXT NOT NULL DEFAULT '',
    internal_notes TEXT NOT NULL DEFAULT '',
    account_status TEXT NOT NULL DEFAULT 'active' CHECK (account_status IN ('active', 'inactive', 'archived', 'on_hold')),
    marketing_opt_in INTEGER NOT NULL DEFAULT 0 CHECK (marketing_opt_in IN (0, 1)),
    reminder_opt_in INTEGER NOT NULL DEFAULT 1 CHECK (reminder_opt_in IN (0, 1)),
    archived_at INTEGER CHECK (archived_at IS NULL OR archived_at >= 0),
    archive_reason TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (length(trim(first_name || last_name || preferred_name)) > 0),
    CHECK ((account_status = 'archived' AND archived_at IS NOT NULL) OR account_status <> 'archived')
) STRICT;

CREATE INDEX idx_clients_active_name ON clients(account_status, last_name COLLATE NOCASE, first_name COLLATE NOCASE);
CREATE INDEX idx_clients_primary_phone ON clients(normalized_primary_phone) WHERE normalized_primary_phone <> '';
CREATE INDEX idx_clients_alternate_phone ON clients(normalized_alternate_phone) WHERE normalized_alternate_phone <> '';
CREATE INDEX idx_clients_email ON clients(normalized_email) WHERE normalized_email <> '';
CREATE INDEX idx_clients_created_at ON clients(created_at DESC);

CREATE TABLE veterinarians (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    clinic_name TEXT NOT NULL DEFAULT '',
    veterinarian_name TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    normalized_phone TEXT NOT NULL DEFAULT '' CHECK (normalized_phone NOT GLOB '*[^0-9]*'),
    email TEXT NOT NULL DEFAULT '',
    street_address TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    state_region TEXT NOT NULL DEFAULT '',
    postal_code TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (length(trim(clinic_name || veterinarian_name)) > 0)
) STRICT;

CREATE INDEX idx_veterinarians_name ON veterinarians(clinic_name COLLATE NOCASE, veterinarian_name COLLATE NOCASE);
CREATE INDEX idx_veterinarians_phone ON veterinarians(normalized_phone) WHERE normalized_phone <> '';

CREATE TABLE service_categories (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(trim(name)) > 0),
    description TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE TABLE services (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    category_id INTEGER REFERENCES service_categories(id) ON DELETE SET NULL,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(trim(name)) > 0),
    description TEXT NOT NULL DEFAULT '',
    default_duration_minutes INTEGER NOT NULL CHECK (default_duration_minutes BETWEEN 1 AND 1440),
    default_price_minor INTEGER NOT NULL DEFAULT 0 CHECK (default_price_minor >= 0),
    taxable INTEGER NOT NULL DEFAULT 1 CHECK (taxable IN (0, 1)),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    sort_order INTEGER NOT NULL DEFAULT 0,
    archived_at INTEGER,
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((is_active = 1 AND archived_at IS NULL) OR is_active = 0)
) STRICT;

CREATE INDEX idx_services_active_category_name ON services(is_active, category_id, sort_order, name COLLATE NOCASE);
CREATE INDEX idx_services_category_id ON services(category_id);

CREATE TABLE pets (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE RESTRICT,
    name TEXT NOT NULL CHECK (length(trim(name)) > 0),
    species TEXT NOT NULL DEFAULT 'dog' CHECK (length(trim(species)) > 0),
    breed TEXT NOT NULL DEFAULT '',
    is_mixed_breed INTEGER NOT NULL DEFAULT 0 CHECK (is_mixed_breed IN (0, 1)),
    sex TEXT NOT NULL DEFAULT 'unknown' CHECK (sex IN ('unknown', 'female', 'male')),
    reproductive_status TEXT NOT NULL DEFAULT 'unknown' CHECK (reproductive_status IN ('unknown', 'intact', 'spayed', 'neutered')),
    birth_date TEXT,
    birth_date_is_approximate INTEGER NOT NULL DEFAULT 0 CHECK (birth_date_is_approximate IN (0, 1)),
    weight_grams INTEGER CHECK (weight_grams IS NULL OR weight_grams BETWEEN 0 AND 500000),
    size_class TEXT NOT NULL DEFAULT 'unknown' CHECK (size_class IN ('unknown', 'toy', 'small', 'medium', 'large', 'giant')),
    primary_color TEXT NOT NULL DEFAULT '',
    secondary_color TEXT NOT NULL DEFAULT '',
    coat_type TEXT NOT NULL DEFAULT '',
    coat_condition TEXT NOT NULL DEFAULT '',
    veterinarian_id INTEGER REFERENCES veterinarians(id) ON DELETE SET NULL,
    allergies_summary TEXT NOT NULL DEFAULT '',
    medications_summary TEXT NOT NULL DEFAULT '',
    medical_notes TEXT NOT NULL DEFAULT '',
    behavioral_notes TEXT NOT NULL DEFAULT '',
    handling_instructions TEXT NOT NULL DEFAULT '',
    grooming_preferences TEXT NOT NULL DEFAULT '',
    preferred_groomer_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    typical_service_id INTEGER REFERENCES services(id) ON DELETE SET NULL,
    typical_duration_minutes INTEGER CHECK (typical_duration_minutes IS NULL OR typical_duration_minutes BETWEEN 1 AND 1440),
    haircut_style TEXT NOT NULL DEFAULT '',
    blade_information TEXT NOT NULL DEFAULT '',
    guard_information TEXT NOT NULL DEFAULT '',
    shampoo_preference TEXT NOT NULL DEFAULT '',
    special_instructions TEXT NOT NULL DEFAULT '',
    internal_notes TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'deceased', 'archived')),
    archived_at INTEGER CHECK (archived_at IS NULL OR archived_at >= 0),
    archive_reason TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((status IN ('deceased', 'archived') AND archived_at IS NOT NULL) OR status = 'active')
) STRICT;

CREATE INDEX idx_pets_client_active_name ON pets(client_id, status, name COLLATE NOCASE);
CREATE INDEX idx_pets_name ON pets(name COLLATE NOCASE);
CREATE INDEX idx_pets_breed ON pets(breed COLLATE NOCASE) WHERE breed <> '';
CREATE INDEX idx_pets_preferred_groomer ON pets(preferred_groomer_id) WHERE preferred_groomer_id IS NOT NULL;
CREATE INDEX idx_pets_typical_service ON pets(typical_service_id) WHERE typical_service_id IS NOT NULL;

CREATE TABLE pet_vaccinations (
    id INTEGER PRIMARY KEY,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    vaccine_name TEXT NOT NULL CHECK (length(trim(vaccine_name)) > 0),
    administered_date TEXT,
    expiration_date TEXT,
    veterinarian_id INTEGER REFERENCES veterinarians(id) ON DELETE SET NULL,
    lot_number TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (expiration_date IS NULL OR administered_date IS NULL OR expiration_date >= administered_date)
) STRICT;

CREATE INDEX idx_pet_vaccinations_pet_expiration ON pet_vaccinations(pet_id, expiration_date DESC);
CREATE INDEX idx_pet_vaccinations_expiring ON pet_vaccinations(expiration_date) WHERE expiration_date IS NOT NULL;

CREATE TABLE pet_allergies (
    id INTEGER PRIMARY KEY,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    allergen TEXT NOT NULL CHECK (length(trim(allergen)) > 0),
    reaction TEXT NOT NULL DEFAULT '',
    severity TEXT NOT NULL DEFAULT 'unknown' CHECK (severity IN ('unknown', 'mild', 'moderate', 'severe')),
    notes TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_pet_allergies_pet_active ON pet_allergies(pet_id, is_active);

CREATE TABLE pet_medications (
    id INTEGER PRIMARY KEY,
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE CASCADE,
    medication_name TEXT NOT NULL CHECK (length(trim(medication_name)) > 0),
    dosage TEXT NOT NULL DEFAULT '',
    schedule TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE INDEX idx_pet_medications_pet_active ON pet_medications(pet_id, is_active);

CREATE TABLE pet_warnings (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    pet_id INTEGER NOT NULL REFERENCES pets(id) ON DELETE RESTRICT,
    warning_code TEXT NOT NULL CHECK (length(trim(warning_code)) > 0),
    title TEXT NOT NULL CHECK (length(trim(title)) > 0),
    category TEXT NOT NULL DEFAULT 'other' CHECK (category IN ('bite', 'medical', 'behavioral', 'handling', 'allergy', 'other')),
    severity TEXT NOT NULL DEFAULT 'warning' CHECK (severity IN ('info', 'warning', 'critical')),
    details TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    resolved_at INTEGER,
    resolved_by_staff_id INTEGER REFERENCES staff(id) ON DELETE SET NULL,
    resolution_notes TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((is_active = 1 AND resolved_at IS NULL) OR is_active = 0)
) STRICT;

CREATE INDEX idx_pet_warnings_pet_active ON pet_warnings(pet_id, is_active, severity);
CREATE UNIQUE INDEX idx_pet_warnings_unique_active_code ON pet_warnings(pet_id, warning_code) WHERE is_active = 1;

CREATE TABLE tax_rates (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    name TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(trim(name)) > 0),
    rate_basis_points INTEGER NOT NULL CHECK (rate_basis_points BETWEEN 0 AND 10000),
    is_default INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER))
) STRICT;

CREATE UNIQUE INDEX idx_tax_rates_one_default ON tax_rates(is_default) WHERE is_default = 1 AND is_active = 1;

CREATE TABLE service_pricing_rules (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    service_id INTEGER NOT NULL REFERENCES services(id) ON DELETE RESTRICT,
    name TEXT NOT NULL CHECK (length(trim(name)) > 0),
    pet_size TEXT CHECK (pet_size IS NULL OR pet_size IN ('toy', 'small', 'medium', 'large', 'giant')),
    species TEXT,
    breed TEXT,
    coat_condition TEXT,
    difficulty TEXT CHECK (difficulty IS NULL OR difficulty IN ('easy', 'standard', 'difficult', 'very_difficult')),
    groomer_id INTEGER REFERENCES staff(id) ON DELETE RESTRICT,
    minimum_additional_minutes INTEGER CHECK (minimum_additional_minutes IS NULL OR minimum_additional_minutes >= 0),
    price_delta_minor INTEGER NOT NULL DEFAULT 0,
    duration_delta_minutes INTEGER NOT NULL DEFAULT 0,
    priority INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK (duration_delta_minutes BETWEEN -1439 AND 1439)
) STRICT;

CREATE INDEX idx_pricing_rules_service_active_priority ON service_pricing_rules(service_id, is_active, priority DESC);
CREATE INDEX idx_pricing_rules_groomer ON service_pricing_rules(groomer_id) WHERE groomer_id IS NOT NULL;

CREATE TABLE coupons (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE DEFAULT (lower(hex(randomblob(16)))) CHECK (length(public_id) = 32),
    code TEXT NOT NULL UNIQUE COLLATE NOCASE CHECK (length(trim(code)) > 0),
    name TEXT NOT NULL CHECK (length(trim(name)) > 0),
    description TEXT NOT NULL DEFAULT '',
    discount_type TEXT NOT NULL CHECK (discount_type IN ('fixed', 'percentage')),
    amount_minor INTEGER CHECK (amount_minor IS NULL OR amount_minor > 0),
    percentage_basis_points INTEGER CHECK (percentage_basis_points IS NULL OR percentage_basis_points BETWEEN 1 AND 10000),
    starts_at INTEGER,
    ends_at INTEGER,
    usage_limit INTEGER CHECK (usage_limit IS NULL OR usage_limit > 0),
    is_active INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    updated_at INTEGER NOT NULL DEFAULT (CAST(round((julianday('now') - 2440587.5) * 86400000) AS INTEGER)),
    CHECK ((discount_type = 'fixed' AND amount_minor IS NOT NULL AND percentage_basis_points IS NULL) OR (discount_type = 'percentage' AND percentage_basis_points IS NOT NULL AND amount_minor IS NULL)),
    CHECK (ends_at IS NULL OR starts_at IS NULL OR ends_at > starts_at)
) STRICT;

INSERT INTO roles (id, code, display_name, description, is_system) VALUES (1, 'owner_admin', 'Owner / Admin', 'Full access to Tolvane.', 1), (2, 'receptionist', 'Receptionist', 'Front desk, scheduling, check-in, checkout, and messaging.', 1), (3, 'groomer', 'Groomer', 'Assigned schedule, pet history, and grooming workflow.', 1);

INSERT INTO permissions (id, code, description) VALUES (1, 'clients.read', 'View client records'), (2, 'clients.write', 'Create and update client records'), (3, 'pets.read', 'View pet records and grooming history'), (4, 'pets.write', 'Create and update pet records'), (5, 'schedule.read', 'View the shop schedule'), (6, 'schedule.write', 'Create and update appointments'), (7, 'check_in.write', 'Check pets in'), (8, 'grooming.own', 'Manage assigned grooming work'), (9, 'grooming.all', 'Manage all grooming work'), (10, 'checkout.write', 'Create transactions and payments'), (11, 'messages.write', 'Queue and manage client messages'), (12, 'reports.read', 'View business reports'), (13, 'staff.manage', 'Manage staff and permissions'), (14, 'services.manage', 'Manage service catalog and pricing'), (15, 'settings.manage', 'Manage shop settings'), (16, 'data.manage', 'Import, export, back up, and restore data'), (17, 'audit.read', 'View the audit log');

INSERT INTO role_permissions (role_id, permission_id) SELECT 1, id FROM permissions;

INSERT INTO role_permissions (role_id, permission_id) SELECT 2, id FROM permissions WHERE id IN (1, 2, 3, 4, 5, 6, 7, 9, 10, 11);

INSERT INTO role_permissions (role_id, permission_id) SELECT 3, id FROM permissions WHERE id IN (1, 3, 5, 8);
