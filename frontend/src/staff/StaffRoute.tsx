import './staff.css';
import { StaffPage } from './StaffPage';

/** The team at "/staff", fetched on first use with its own style sheet. */
export default function StaffRoute() {
  return <StaffPage />;
}
